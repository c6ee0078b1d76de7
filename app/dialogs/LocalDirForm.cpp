#include "app/dialogs/LocalDirForm.h"

#include "app/dialogs/DialogButtons.h"
#include "localviews/ShellTree.h"
#include "platform/ExecModal.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

TLocalDirForm::TLocalDirForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("浏览本地目录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    JamShellTree1 = new TJamShellTree(this);
    JamShellTree1->setObjectName(QStringLiteral("JamShellTree1"));
    JamShellTree1->SetShowOptions(soShowNethood | soShowRecycleBin | soShowHidden);
    JamShellTree1->OleDragDrop = false;
    JamShellTree1->ShellContextMenu = false;
    const TDialogButtons buttons = MakeDialogButtons(*this, QStringLiteral("确  定"), QStringLiteral("取  消"));
    bsSkinButton1 = buttons.Ok;
    bsSkinButton2 = buttons.Cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JamShellTree1);
    layout->addLayout(buttons.Row);
    resize(314, 339);
}

int TLocalDirForm::ShowModal()
{
    JamShellTree1->setFocus();
    return ExecModal(*this);
}

} // namespace lb
