// The pictures of the tool buttons. Each command's picture comes from the
// desktop's icon theme by its freedesktop name (the packaged theme standing
// in when the desktop's own has none), and otherwise from the pictures the
// program draws itself.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace lb {

// The theme that stands in for a desktop without an icon theme of its own.
inline constexpr const char* FallbackIconTheme = "Adwaita";

// The icon names tried for a tool button, first found wins; empty for a
// button without a picture of its own. A button is known by the end of its
// name ("…ToolPast", "…ToolGoUp").
QStringList ToolIconNames(const QString& buttonName);

// The button's picture: from the theme, else drawn.
QIcon ToolIcon(const QString& buttonName);

// The picture drawn for the button when no theme has one.
QIcon DrawnToolIcon(const QString& buttonName);

} // namespace lb
