/*
 * Lets the tree move the client through the remote folders and undoes that move on cancel.
 * Cancelling goes through reject(), which first sends the client back and only then closes the
 * dialog, so the modal call does not return while the change is still running.
 */
#include "app/dialogs/RemoteDirForm.h"

#include "app/dialogs/DialogButtons.h"
#include "engine/Ftp.h"
#include "platform/Application.h"
#include "platform/ExecModal.h"
#include "platform/WindowPlace.h"
#include "remoteviews/FtpTreeView.h"

#include <QPushButton>

namespace lb {

TRemoteDirForm::TRemoteDirForm(TSkiff* client, QWidget* owner) : QDialog(owner), Client(client)
{
    setWindowTitle(QStringLiteral("浏览远程目录"));
    SkiffTreeView1 = new TSkiffTreeView(this);
    SkiffTreeView1->setObjectName(QStringLiteral("SkiffTreeView1"));
    SkiffTreeView1->Preload = true;
    SkiffTreeView1->SetWebStyle(true);
    SkiffTreeView1->SetAccept(false);
    SkiffTreeView1->setSortingEnabled(true);
    SkiffTreeView1->sortByColumn(0, Qt::AscendingOrder);
    SkiffTreeView1->setRootIsDecorated(false);
    SkiffTreeView1->SetClient(client);
    const TDialogButtons buttons = LayOutPicker(*this, SkiffTreeView1);
    bsSkinButton1 = buttons.Ok;
    bsSkinButton2 = buttons.Cancel;
}

int TRemoteDirForm::ShowModal()
{
    SkiffTreeView1->setFocus();
    CentreOnParentWindow(*this);
    return ExecModal(*this);
}

void TRemoteDirForm::reject()
{
    ReturnToSavedDirectory();
    QDialog::reject();
}

void TRemoteDirForm::ReturnToSavedDirectory()
{
    // A second Cancel while the first still waits must not send again.
    if (Returning)
        return;
    Returning = true;
    // The pointer is tested on each call because it turns null if the client is destroyed during
    // the wait.
    const auto busy = [this] { return Client && Client->Busy; };
    WaitWhile(busy);
    // Tested only after the wait, since a command still running could change the connection or
    // CurrentDirectory.
    if (Client && Client->Connected && Client->CurrentDirectory != SavedDirectory) {
        Client->ChangeDirectory(SavedDirectory);
        WaitWhile(busy);
    }
    Returning = false;
}

} // namespace lb
