// Screenshots of windows for people to look at, and a check that every text a
// window shows has glyphs in the font that draws it (a CJK text without a
// font that covers it renders as boxes, which no other test would notice).
#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QWidget;

namespace lb::test {

// <build folder>/screenshots, created when missing.
QString ScreenshotFolder();

// Shows the widget when hidden, grabs it and writes <ScreenshotFolder>/<name>.png
// (<name>-wide.png on a wide screen unless the name says "wide");
// returns the file's path, empty when it could not be written. A text the
// picture shows clipped (ClippedTexts) fails the running test.
QString SaveScreenshot(QWidget& widget, const QString& name);

// One line per text of the widget or a visible child that does not fit the
// space its widget gives it, naming the widget, the text and the pixels it
// needs and has; empty when every text shows whole. Looked at: labels
// (plain and rich text, each line), push buttons, check boxes and radio
// buttons, tool buttons that show text, group-box titles and the captions of
// header sections.
QStringList ClippedTexts(const QWidget& widget);

// One line per text of the widget or a visible child that its font cannot
// show, naming the widget and the characters; empty when all is covered.
// Looked at: "text" properties (labels, buttons, edits), window titles,
// group-box titles, combo-box items and the rows and headers of item views.
QStringList MissingGlyphs(const QWidget& widget);

// The characters of `text` that `font` (with its fall-backs) cannot show.
QString UncoveredCharacters(const QString& text, const QFont& font);

// The primary screen's width in pixels (the offscreen platform takes it from
// its configuration file), 0 without a screen.
int PrimaryScreenWidth();

} // namespace lb::test
