/*
 * Wraps a file operation in dialogs. The operation runs inside the call and reports through two
 * callbacks, one that asks about a name conflict and one that moves the progress bar, and its
 * errors are gathered into a single box once it has returned.
 */
#include "platform/shell/ShellOperationUi.h"

#include "platform/MessageBox.h"
#include "platform/shell/ShellWords.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace lb {

namespace {

QString ConflictText(const QString& target, bool isFolder)
{
    return (isFolder ? ShellWords().FolderExists : ShellWords().FileExists).arg(target);
}

} // namespace

TShellOpResult RunShellOperation(QWidget* parent, TShellOp op, const QStringList& sources, const QString& destination)
{
    QProgressDialog progress(QString(), ShellWords().Cancel, 0, 1000, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // With auto-close and auto-reset on, reaching 1000 would reset and hide the window while
    // further progress calls may still come.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    TShellOpCallbacks callbacks;
    callbacks.AskConflict = [parent](const QString& target, bool isFolder) {
        return MessageBox(parent, ConflictText(target, isFolder), ShellWords().Confirm, mtConfirmation, mbYesNoCancel);
    };
    // Holds a reference to the local dialog, so it must not be called after this function returns.
    // The bar counts thousandths: done 3 of total 8 gives 375, and a total of 0 shows 0 instead of
    // dividing by it.
    callbacks.Progress = [&progress](int64_t done, int64_t total, const QString& current) {
        progress.setLabelText(QFileInfo(current).fileName());
        progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        // Lets the window repaint and take the click on Cancel, which the next line reads.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    TShellOpResult result = ShellFileOperation(op, sources, destination, callbacks);
    progress.close();
    if (!result.Errors.isEmpty())
        MessageBox(parent, result.Errors.join(u'\n'), ShellWords().Error, mtError, mbOK);
    return result;
}

} // namespace lb
