// The dialogs' labels for texts that come from the disk or the server
// (names, types, sizes, dates).
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace lb {

// A label named `objectName` that shows `text` as plain text, never as
// markup.
QLabel* MakePlainLabel(QWidget* parent, const char* objectName, const QString& text = {});

} // namespace lb
