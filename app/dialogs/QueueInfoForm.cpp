/*
 * Edits the two paths of a queue row and lets the local one be chosen in a folder picker that this
 * form does not own. The local path is held twice, as bytes in LocalBytes and as the text made
 * from them in LocalShown. SetLocalPath writes both together with the edit, and LocalPath compares
 * the edit with LocalShown to decide which source counts. A choice in the picker also goes through
 * SetLocalPath, so bytes and text stay a pair.
 */
#include "app/dialogs/QueueInfoForm.h"

#include "app/dialogs/DialogButtons.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/lang/ScriptText.h"
#include "localviews/ShellTree.h"
#include "platform/ExecModal.h"
#include "platform/LocalFiles.h"
#include "platform/LocalPath.h"
#include "platform/WindowPlace.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lb {

TQueueInfoForm::TQueueInfoForm(TLocalDirForm* localDirForm, QWidget* owner) : QDialog(owner), LocalDirForm(localDirForm)
{
    setWindowTitle(QStringLiteral("修改队列"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    Label1 = new QLabel(QStringLiteral("本地文件"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LocalFilePath = new QLineEdit(this);
    LocalFilePath->setObjectName(QStringLiteral("LocalFilePath"));
    LocalFilePathButton = LocalFilePath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    LocalFilePathButton->setObjectName(QStringLiteral("LocalFilePathButton"));
    // Mouse events go to the edit and not to the dialog, so the double click has to be caught by a
    // filter.
    LocalFilePath->installEventFilter(this);
    Label2 = new QLabel(QStringLiteral("远程文件"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    RemoteFilePath = new QLineEdit(this);
    RemoteFilePath->setObjectName(QStringLiteral("RemoteFilePath"));
    const TDialogButtons buttons = MakeDialogButtons(*this, OkButtonText.In(true), CancelButtonText.In(true));
    bsSkinButton1 = buttons.Ok;
    bsSkinButton2 = buttons.Cancel;
    bsSkinButton1->setDefault(true);
    connect(LocalFilePathButton, &QAction::triggered, this, &TQueueInfoForm::LocalFilePathButtonClick);

    auto* fields = new QFormLayout;
    fields->addRow(Label1, LocalFilePath);
    fields->addRow(Label2, RemoteFilePath);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons.Row);
    resize(324, 139);
}

int TQueueInfoForm::ShowModal()
{
    ApplyLanguage();
    bsSkinButton1->setFocus();
    CentreOnParentWindow(*this);
    return ExecModal(*this);
}

void TQueueInfoForm::ApplyLanguage()
{
    setWindowTitle(TScriptText{"修改队列", "修改隊列"}.In(SimpleLanguage));
    Label1->setText(QStringLiteral("本地文件："));
    Label2->setText(TScriptText{"远程文件：", "遠程文件："}.In(SimpleLanguage));
    bsSkinButton1->setText(OkButtonText.In(SimpleLanguage));
    bsSkinButton2->setText(CancelButtonText.In(SimpleLanguage));
}

void TQueueInfoForm::LocalFilePathButtonClick()
{
    // The QPointer reads as null once the picker has been destroyed; the button then does nothing.
    if (!LocalDirForm)
        return;
    TLocalDirForm& picker = *LocalDirForm;
    TJamShellTree& tree = *picker.JamShellTree1;
    // The picker lives on after this call, so its size, options and texts are set each time and
    // not taken as they were left.
    picker.resize(314, 339);
    // The options first, so that a file named in the edit can be selected.
    TJamShellShowOptions options = tree.ShowOptions();
    // Only the soShowFiles bit is changed; the tree's other options are kept.
    options = ShowFiles ? (options | soShowFiles) : (options & ~soShowFiles);
    tree.SetShowOptions(options);
    tree.Refresh();
    // Looked up by the path's bytes: a name that is not UTF-8 is found as
    // itself, never as the folder its converted text would name.
    const std::string current = LocalPath();
    // An empty path, or one that does not exist, is not handed to the tree.
    if (!current.empty() && LocalFileExists(current)) {
        tree.SetSelectedFolder(LocalPathText(current));
        tree.Refresh();
    }
    picker.setWindowTitle(TScriptText{"浏览本地文件", "浏覽本地文件"}.In(SimpleLanguage));
    picker.bsSkinButton1->setText(OkButtonText.In(SimpleLanguage));
    picker.bsSkinButton2->setText(CancelButtonText.In(SimpleLanguage));
    if (picker.ShowModal() != QDialog::Accepted)
        return;
    // A virtual folder (Computer, the Desktop) has no path: the edit keeps
    // its text.
    const std::string picked = LocalPathString(tree.GetNodePath(tree.Selected()));
    // An entry that no longer exists when the picker closes is not taken over either.
    if (!picked.empty() && LocalFileExists(picked))
        SetLocalPath(picked);
}

// The three must change together: if LocalShown did not match the edit, LocalPath would convert
// the text and could lose a name that is not UTF-8.
void TQueueInfoForm::SetLocalPath(const std::string& path)
{
    LocalBytes = path;
    LocalShown = LocalPathDisplay(QByteArrayView(path.data(), qsizetype(path.size())));
    LocalFilePath->setText(LocalShown);
}

std::string TQueueInfoForm::LocalPath() const
{
    const QString typed = LocalFilePath->text();
    // Only the texts are compared, so a change typed and then taken back by hand yields the stored
    // bytes again.
    return typed == LocalShown ? LocalBytes : LocalPathString(typed);
}

bool TQueueInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LocalFilePath && event->type() == QEvent::MouseButtonDblClick) {
        LocalFilePathButtonClick();
        // Ends the event here, so that the edit does not also select the word under the mouse.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lb
