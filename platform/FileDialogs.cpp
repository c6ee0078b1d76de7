#include "platform/FileDialogs.h"

#include "platform/ExecModal.h"

#include <QFileDialog>
#include <QFileInfo>

namespace lb {

namespace {

void Prepare(QFileDialog& dialog, const QString& caption, const QString& filter, const QString& initialFolder)
{
    // The native dialog would run its own loop that no test could answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(caption);
    dialog.setNameFilter(filter);
    dialog.setDirectory(initialFolder);
}

QString Chosen(QFileDialog& dialog)
{
    if (ExecModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

QString OpenFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& initialFolder)
{
    QFileDialog dialog(parent);
    Prepare(dialog, caption, filter, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString file = Chosen(dialog);
    return QFileInfo(file).isFile() ? file : QString();
}

QString SaveFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& initialFolder,
                       const QString& defaultExt)
{
    QFileDialog dialog(parent);
    Prepare(dialog, caption, filter, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultExt);
    return Chosen(dialog);
}

int AnswerFileDialog(QDialog& dialog, const QString& path)
{
    auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
    if (fileDialog == nullptr)
        return QDialog::Rejected;
    fileDialog->selectFile(path);
    return QDialog::Accepted;
}

} // namespace lb
