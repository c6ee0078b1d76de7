/*
 * Sets up a folder tree that also shows hidden entries but has drag and drop and its context menu
 * turned off, and leaves window flags, size and buttons to LayOutPicker.
 */
#include "app/dialogs/LocalDirForm.h"

#include "app/dialogs/DialogButtons.h"
#include "localviews/ShellTree.h"
#include "platform/ExecModal.h"
#include "platform/WindowPlace.h"

#include <QPushButton>

namespace lb {

TLocalDirForm::TLocalDirForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("浏览本地目录"));
    JamShellTree1 = new TJamShellTree(this);
    JamShellTree1->setObjectName(QStringLiteral("JamShellTree1"));
    JamShellTree1->SetShowOptions(soShowNethood | soShowRecycleBin | soShowHidden);
    JamShellTree1->OleDragDrop = false;
    JamShellTree1->ShellContextMenu = false;
    const TDialogButtons buttons = LayOutPicker(*this, JamShellTree1);
    bsSkinButton1 = buttons.Ok;
    bsSkinButton2 = buttons.Cancel;
}

int TLocalDirForm::ShowModal()
{
    // Set before every run, because the window is reused and the focus may have stayed on a
    // button.
    JamShellTree1->setFocus();
    CentreOnParentWindow(*this);
    return ExecModal(*this);
}

} // namespace lb
