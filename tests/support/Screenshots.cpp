/*
 * Measures the texts of live Qt widgets in two ways and saves pictures of them. Both checks walk
 * the widget and its shown descendants through ForShownWidgets and collect one line per finding in
 * a QStringList, so an empty list means nothing was found. The glyph check asks the widget's font
 * for each character; the clipping check chooses a measure by widget class and compares what the
 * text needs with the room the widget has now. SaveScreenshot therefore shows the widget and lets
 * its layouts settle first, then runs the clipping check and grabs the picture.
 */
#include "support/Screenshots.h"

#include "app/controls/SkinData.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace lb::test {

namespace {

// Rows of an item view looked at per level; enough for any test window.
constexpr int MaxRowsChecked = 200;

// Control, format and separator characters draw nothing, so a font without them is no gap: a line
// feed or U+200B returns false, while a letter or a digit takes the default and is looked up.
bool NeedsGlyph(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

void CheckText(QStringList& missing, const QWidget& widget, const QString& text, const QFont& font)
{
    const QString uncovered = UncoveredCharacters(text, font);
    if (!uncovered.isEmpty())
        missing << QStringLiteral("%1 (%2): \"%3\" lacks \"%4\"")
                       .arg(widget.objectName(), QString::fromLatin1(widget.metaObject()->className()), text, uncovered);
}

void CheckModel(QStringList& missing, const QAbstractItemView& view, const QModelIndex& parent, int depth)
{
    const QAbstractItemModel* model = view.model();
    // Calls start at depth 0, so levels 0 to 8 are read and a tenth is not; the bound ends the
    // recursion in a model that keeps reporting children.
    if (!model || depth > 8)
        return;
    const int rows = qMin(model->rowCount(parent), MaxRowsChecked);
    const int columns = model->columnCount(parent);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, parent);
            CheckText(missing, view, index.data(Qt::DisplayRole).toString(), view.font());
            if (column == 0 && model->hasChildren(index))
                CheckModel(missing, view, index, depth + 1);
        }
}

void CheckWidget(QStringList& missing, const QWidget& widget)
{
    // The property reaches labels, buttons and line edits without a cast for each; a widget that
    // has no such property gives an invalid variant, whose type is not QString.
    const QVariant text = widget.property("text");
    if (text.typeId() == QMetaType::QString)
        CheckText(missing, widget, text.toString(), widget.font());
    if (widget.isWindow())
        CheckText(missing, widget, widget.windowTitle(), widget.font());
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        CheckText(missing, widget, group->title(), widget.font());
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        for (int i = 0; i < combo->count(); ++i)
            CheckText(missing, widget, combo->itemText(i), widget.font());
    // QHeaderView is itself a QAbstractItemView, so it must be tried first; in the other branch
    // its model's rows would be read instead of its captions.
    if (const auto* header = qobject_cast<const QHeaderView*>(&widget)) {
        if (const QAbstractItemModel* model = header->model())
            for (int section = 0; section < header->count(); ++section)
                CheckText(missing, widget, model->headerData(section, header->orientation()).toString(), widget.font());
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        CheckModel(missing, *view, view->rootIndex(), 0);
    }
}

// The widget and each child of it that shows when it does.
void ForShownWidgets(const QWidget& widget, const std::function<void(const QWidget&)>& check)
{
    check(widget);
    // findChildren goes down the whole tree, not just to direct children. isVisibleTo asks whether
    // the child would show if the widget were shown, so a widget still hidden can be checked too.
    for (const QWidget* child : widget.findChildren<QWidget*>())
        if (child->isVisibleTo(&widget))
            check(*child);
}

// The text a button or a label with a buddy shows: "&&" is one "&", a
// single "&" marks the next letter and takes no room.
QString ShownMnemonicText(const QString& text)
{
    QString shown;
    // "Save && &Quit" becomes "Save & Quit": the first ampersand of the pair is skipped and the
    // second kept, then the one before Q is dropped. An ampersand at the very end has nothing to
    // mark and stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

int LinesWidth(const QFontMetrics& metrics, const QString& text)
{
    int width = 0;
    for (const QString& line : text.split(u'\n'))
        width = qMax(width, metrics.horizontalAdvance(line));
    return width;
}

void Report(QStringList& clipped, const QWidget& widget, const QString& text, QSize need, QSize room)
{
    clipped << QStringLiteral("%1 (%2): \"%3\" needs %4x%5, has %6x%7")
                   .arg(widget.objectName(), QString::fromLatin1(widget.metaObject()->className()), text)
                   .arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height());
}

void CheckLabel(QStringList& clipped, const QLabel& label)
{
    QString text = label.text();
    // A wrapping label fits its lines to its width, so the width of an unbroken line says nothing
    // about it.
    if (text.isEmpty() || label.wordWrap())
        return;
    // AutoText leaves the choice to the content, so the same Qt test that QLabel uses decides
    // whether to measure markup or plain characters.
    const bool rich = label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const QFontMetrics metrics(label.font());
    QSize need;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        need = QSize(qCeil(document.idealWidth()), 0);
        text = document.toPlainText();
    } else {
        // Without a buddy a label draws its ampersands as they are, so they count towards the
        // width.
        if (label.buddy())
            text = ShownMnemonicText(text);
        need = QSize(LinesWidth(metrics, text), 0);
    }
    // The ink of the lines, not the font's generous line height.
    const int lines = int(text.count(u'\n'));
    // The first line counts with its ink and each further one with a full line spacing: with two
    // line feeds, 9 pixels of ink and a spacing of 15, the need is 9 + 2 * 15 = 39.
    need.setHeight(metrics.tightBoundingRect(text.section(u'\n', 0, 0)).height() + lines * metrics.lineSpacing());
    if (need.width() > room.width() || need.height() > room.height())
        Report(clipped, label, text, need, room.size());
}

// A button's caption against the room its style gives the contents.
void CheckButton(QStringList& clipped, const QAbstractButton& button, QStyle::SubElement contents,
                 QStyleOptionButton::ButtonFeatures features = {})
{
    const QString text = ShownMnemonicText(button.text());
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    option.features = features;
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    const QFontMetrics metrics(button.font());
    int need = metrics.horizontalAdvance(text);
    // An icon shares the contents rectangle with the caption: a 50-pixel caption beside a 16-pixel
    // icon needs 50 + 16 + 4 = 70.
    if (!button.icon().isNull())
        need += button.iconSize().width() + 4;
    if (need > room.width())
        Report(clipped, button, text, QSize(need, metrics.height()), room.size());
}

// A style may give a default or flat button other paddings, so these states must reach the option
// before the contents rectangle is asked for.
QStyleOptionButton::ButtonFeatures PushButtonFeatures(const QPushButton& button)
{
    QStyleOptionButton::ButtonFeatures features;
    if (button.isDefault())
        features |= QStyleOptionButton::DefaultButton;
    if (button.isFlat())
        features |= QStyleOptionButton::Flat;
    return features;
}

void CheckToolButton(QStringList& clipped, const QToolButton& button)
{
    if (button.toolButtonStyle() == Qt::ToolButtonIconOnly || button.text().isEmpty())
        return;
    const QSize need = button.sizeHint();
    if (need.width() > button.width())
        Report(clipped, button, ShownMnemonicText(button.text()), need, button.size());
}

void CheckHeader(QStringList& clipped, const QHeaderView& header)
{
    const QAbstractItemModel* model = header.model();
    if (!model || !header.isVisible())
        return;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header.orientation()).toString();
        if (text.isEmpty())
            continue;
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.section = section;
        option.text = text;
        option.fontMetrics = header.fontMetrics();
        option.orientation = header.orientation();
        // The style works out the size from the option's text and font, so the paddings it gives a
        // section are part of the need.
        const QSize need = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header);
        const int room = header.sectionSize(section);
        // A horizontal header's sections are bounded in width, a vertical one's in height.
        const int needed = header.orientation() == Qt::Horizontal ? need.width() : need.height();
        if (needed > room)
            Report(clipped, header, text, need, QSize(room, header.height()));
    }
}

void CheckClipping(QStringList& clipped, const QWidget& widget)
{
    if (widget.width() <= 0 || widget.height() <= 0)
        return;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        CheckLabel(clipped, *label);
    else if (const auto* push = qobject_cast<const QPushButton*>(&widget))
        CheckButton(clipped, *push, QStyle::SE_PushButtonContents, PushButtonFeatures(*push));
    else if (const auto* check = qobject_cast<const QCheckBox*>(&widget))
        CheckButton(clipped, *check, QStyle::SE_CheckBoxContents);
    else if (const auto* radio = qobject_cast<const QRadioButton*>(&widget))
        CheckButton(clipped, *radio, QStyle::SE_RadioButtonContents);
    else if (const auto* tool = qobject_cast<const QToolButton*>(&widget))
        CheckToolButton(clipped, *tool);
    else if (const auto* header = qobject_cast<const QHeaderView*>(&widget))
        CheckHeader(clipped, *header);
    else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        const QFontMetrics metrics(group->font());
        const QString title = ShownMnemonicText(group->title());
        const int need = metrics.horizontalAdvance(title) + 2 * metrics.horizontalAdvance(u' ');
        if (!title.isEmpty() && need > group->width())
            Report(clipped, *group, title, QSize(need, metrics.height()), group->size());
    }
}

} // namespace

QStringList ClippedTexts(const QWidget& widget)
{
    QStringList clipped;
    ForShownWidgets(widget, [&clipped](const QWidget& shown) { CheckClipping(clipped, shown); });
    return clipped;
}

QString ScreenshotFolder()
{
    // LB_BINARY_DIR must be a string literal, since it is joined with the next one at compile
    // time; mkpath also succeeds when the folder is there.
    const QString folder = QStringLiteral(LB_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder;
}

QString SaveScreenshot(QWidget& widget, const QString& name)
{
    // A window is grabbed as it is shown: laid out at its own size.
    if (!widget.isVisible())
        widget.show();
    // Layouts settle over more than one round of posted events.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    // The runs on a wide screen keep their pictures apart from the others.
    const bool wide = TSkinData::IsWideScreen(PrimaryScreenWidth()) && !name.contains(QStringLiteral("wide"));
    const QString path = ScreenshotFolder() + "/" + name + (wide ? "-wide" : "") + ".png";
    // Room is measured only now, after the layouts have settled. A clipped text fails the test
    // without ending it, so the picture is still written and shows what was cut.
    const QStringList clipped = ClippedTexts(widget);
    if (!clipped.isEmpty())
        ADD_FAILURE() << name.toStdString() << " shows clipped text:\n" << clipped.join(u'\n').toStdString();
    return widget.grab().save(path, "PNG") ? path : QString();
}

QString UncoveredCharacters(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QString uncovered;
    // UTF-32 keeps a character beyond U+FFFF whole; as the two surrogates of UTF-16 it would be
    // looked up in halves. A character that occurs twice is listed twice.
    for (const char32_t character : text.toUcs4())
        if (NeedsGlyph(character) && !metrics.inFontUcs4(character))
            uncovered += QString::fromUcs4(&character, 1);
    return uncovered;
}

QStringList MissingGlyphs(const QWidget& widget)
{
    QStringList missing;
    ForShownWidgets(widget, [&missing](const QWidget& shown) { CheckWidget(missing, shown); });
    return missing;
}

int PrimaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace lb::test
