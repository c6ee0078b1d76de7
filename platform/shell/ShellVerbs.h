// The verbs the shell layer runs on objects: "open" with the desktop's
// associated program, and "properties".
#pragma once

#include <QStringList>

class QWidget;

namespace lb {

// Opens a file or folder with the desktop's handler for it.
bool ShellOpen(const QString& path);

// Shows the properties of `paths`: through the file manager's D-Bus service
// when one runs, else in a small window of ours (returned, non-modal, deleted
// when closed; nullptr when the file manager took it).
QWidget* ShellProperties(QWidget* parent, const QStringList& paths);

} // namespace lb
