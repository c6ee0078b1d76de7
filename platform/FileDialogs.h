// The open and save file dialogs. Both are Qt's own (non-native) dialog run
// through ExecModal, so a test script answers them with AnswerFileDialog.
// `filter` is in Qt's form ("队列文件 (*.txt);;所有文件 (*)").
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace lb {

// The chosen existing file, or empty when the user cancelled.
QString OpenFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& initialFolder);

// The chosen file name, or empty when the user cancelled. The text typed is
// one name, quotes included. `defaultExt` (without the dot) is added to a
// name typed without an extension; empty adds nothing. An existing file is not questioned here: the caller decides.
QString SaveFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& initialFolder,
                       const QString& defaultExt = QString());

// For test scripts: picks `path` in a file dialog and answers Accepted.
int AnswerFileDialog(QDialog& dialog, const QString& path);

} // namespace lb
