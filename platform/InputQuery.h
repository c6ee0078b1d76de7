// The one-line input query: a caption, a prompt and a text in; true and the
// edited text out when the user confirms. Escape or Cancel gives false and
// leaves the text as it was. Runs through ExecModal, so a test script finds
// the QLineEdit with dialog.findChild<QLineEdit*>(), types and accepts.
#pragma once

#include <QString>

class QWidget;

namespace lb {

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value);

} // namespace lb
