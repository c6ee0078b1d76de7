// Runs a file operation for the user: a progress window with Cancel for
// long runs, a question for every name conflict and one error box at the end.
#pragma once

#include "platform/shell/ShellFileOperation.h"

class QWidget;

namespace lb {

TShellOpResult RunShellOperation(QWidget* parent, TShellOp op, const QStringList& sources, const QString& destination);

} // namespace lb
