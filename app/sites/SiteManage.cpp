/*
 * Runs the modal window in which the user edits a tree of stored sites and picks one to connect
 * to. The tree items stand for nodes of one in-memory store, and edits in the fields go straight
 * into the selected node's record, with user name and password enciphered on the way. Loading
 * happens once, at construction; each showing sets the language and obtains the site key before
 * the fields are filled again, and each closing saves. After an add, delete or accepted drop, the
 * tree is shown again from the store.
 */
#include "app/sites/SiteManage.h"

#include "app/crypto/AES.h"
#include "app/crypto/SiteKey.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/sites/SiteTreeView.h"
#include "localviews/ShellTree.h"
#include "platform/ExecModal.h"
#include "platform/LocalFiles.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellWords.h"
#include "platform/TextCodec.h"
#include "platform/WindowPlace.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QValidator>

namespace lb {

namespace {

// Plain text keeps a caption or notice from being taken for markup, which a QLabel otherwise
// detects by itself.
QLabel* FieldLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A group's picture follows its state; a site keeps its own (the view
// reports leaves as expanded too when it expands everything).
void ShowGroupOpen(QTreeWidgetItem* item, bool open)
{
    // An item without a node is passed over, and so is a site, whose image must not turn into a
    // group image: IsGroupNode decides by the image alone.
    TSiteNode* node = TbsSkinStroteTreeView::NodeOf(item);
    if (!node || !IsGroupNode(*node))
        return;
    node->ImageIndex = open ? siGroupExpanded : siGroupCollapsed;
    item->setIcon(0, SiteImage(node->ImageIndex));
}

// A user name or password is stored enciphered and must read back as it was
// typed; text that would not (control characters such as a pasted TAB) is
// refused as it is typed, pasted or dropped, so it is never stored.
class TReadableTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit drop the change and emit inputRejected, which WireFields uses to
    // show the notice.
    State validate(QString& input, int&) const override { return IsReadableText(input.toUtf8()) ? Acceptable : Invalid; }
};

// True as soon as one node, group or site, holds a non-empty stored user name or password.
// FormShow passes the answer on when it asks for the site key.
bool AnyCredentialStored(const TSiteStore& sites)
{
    bool stored = false;
    sites.ForEach([&stored](TSiteNode& node) { stored = stored || !node.Info.UserName.isEmpty() || !node.Info.Password.isEmpty(); });
    return stored;
}

} // namespace

// The order matters: FormCreate shows the loaded sites, so the widgets and their connections from
// BuildWindow must exist by then.
TSiteForm::TSiteForm(const QString& programFolder, QWidget* parent)
    : QDialog(parent), Store(programFolder + QStringLiteral("/ftp.dat")), ProgramFolder(programFolder)
{
    // No close box: the window closes through its buttons, menu or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    BuildWindow();
    FormCreate();
}

TSiteForm::~TSiteForm() = default;

// --- Building ------------------------------------------------------------

void TSiteForm::BuildWindow()
{
    SiteTreeView = new TbsSkinStroteTreeView(this);
    SiteTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    SiteTreeView->setFixedWidth(170);
    SiteGroupBox = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(SiteGroupBox);
    boxLayout->addWidget(BuildFields());
    boxLayout->addStretch();

    NewSite = new QPushButton(this);
    NewGroup = new QPushButton(this);
    RenameSite = new QPushButton(this);
    DeleteSite = new QPushButton(this);
    ConnectSite = new QPushButton(this);
    CloseSiteManage = new QPushButton(this);
    ConnectSite->setDefault(true);
    auto* buttons = new QHBoxLayout;
    // Six buttons share the row below the fields; none is ever narrower than
    // its caption (the window widens instead).
    for (QPushButton* button : {NewSite, NewGroup, RenameSite, DeleteSite, ConnectSite, CloseSiteManage}) {
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        buttons->addWidget(button);
        // The stretch after the fourth button parts the row: the commands that edit the tree stay
        // left, connect and close go right.
        if (button == DeleteSite)
            buttons->addStretch();
    }

    auto* right = new QVBoxLayout;
    right->addWidget(SiteGroupBox, 1);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(SiteTreeView);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    // MainMenu is created in here, so this has to run before the layout takes it as its menu bar.
    BuildMenus();
    layout->setMenuBar(MainMenu);
    layout->addLayout(body);
    resize(625, 350);

    // Comes last because it connects signals of widgets, menus and actions made above. The port
    // field's initial "21" was set before this and so reaches no handler.
    WireFields();
}

QWidget* TSiteForm::BuildFields()
{
    // All fields and labels share this one panel, so SiteTreeViewChange can hide them together
    // when a group is selected.
    InfoPanel = new QWidget(this);
    SiteServerName = new QLineEdit(InfoPanel);
    SiteUserName = new QLineEdit(InfoPanel);
    SitePassword = new QLineEdit(InfoPanel);
    SitePassword->setEchoMode(QLineEdit::Password);
    SitePort = new QLineEdit(QStringLiteral("21"), InfoPanel);
    SitePort->setMaximumWidth(70);
    AnonymityLogon = new QCheckBox(InfoPanel);
    RemotePath = new QLineEdit(InfoPanel);
    LocalPath = new QLineEdit(InfoPanel);
    LocalPathButton = new QToolButton(InfoPanel);
    LocalPathButton->setText(QStringLiteral("..."));
    SiteMemo = new QPlainTextEdit(InfoPanel);
    SiteMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CredentialNotice = FieldLabel(InfoPanel);
    CredentialNotice->setStyleSheet(QStringLiteral("color: #b00000"));
    CredentialNotice->hide();
    Label2 = FieldLabel(InfoPanel);
    Label3 = FieldLabel(InfoPanel);
    Label4 = FieldLabel(InfoPanel);
    Label5 = FieldLabel(InfoPanel);
    Label6 = FieldLabel(InfoPanel);
    Label7 = FieldLabel(InfoPanel);
    Label8 = FieldLabel(InfoPanel);

    auto* grid = new QGridLayout(InfoPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(SiteServerName, 0, 1, 1, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(SiteUserName, 1, 1);
    grid->addWidget(Label5, 1, 2);
    grid->addWidget(SitePort, 1, 3);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(SitePassword, 2, 1);
    grid->addWidget(AnonymityLogon, 2, 2, 1, 2);
    // The notice has a row to itself below the credentials; while it is hidden the row takes up no
    // height of its own.
    grid->addWidget(CredentialNotice, 3, 1, 1, 3);
    grid->addWidget(Label6, 4, 0);
    grid->addWidget(RemotePath, 4, 1, 1, 3);
    grid->addWidget(Label7, 5, 0);
    auto* local = new QHBoxLayout;
    local->addWidget(LocalPath);
    local->addWidget(LocalPathButton);
    grid->addLayout(local, 5, 1, 1, 3);
    grid->addWidget(Label8, 6, 0, Qt::AlignTop);
    grid->addWidget(SiteMemo, 6, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    return InfoPanel;
}

void TSiteForm::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    // Titles and action texts stay empty here, because SetTexts fills them in at each showing, in
    // the language asked for then.
    F1 = MainMenu->addMenu(QString());
    mmiNewGroup = F1->addAction(QString(), this, &TSiteForm::NewGroupClick);
    mmiNewSite = F1->addAction(QString(), this, &TSiteForm::NewSiteClick);
    mmiConnectSite = F1->addAction(QString(), this, &TSiteForm::mmiConnectSiteClick);
    // Disabled until UpdateCommands finds a site that can be connected to.
    mmiConnectSite->setEnabled(false);
    F1->addSeparator();
    // QDialog::reject ends in done, so leaving through the menu saves the sites just as the close
    // button does.
    mmiExit = F1->addAction(QString(), this, &QDialog::reject);
    E1 = MainMenu->addMenu(QString());
    mmiDeleteSite = E1->addAction(QString(), this, &TSiteForm::DelSiteExecute);
    mmiRenameSite = E1->addAction(QString(), this, &TSiteForm::RenameExecute);

    SitePopupMenu = new QMenu(this);
    popConnectSite = SitePopupMenu->addAction(QString(), this, &TSiteForm::mmiConnectSiteClick);
    SitePopupMenu->addSeparator();
    popNewGroup = SitePopupMenu->addAction(QString(), this, &TSiteForm::NewGroupClick);
    popNewSite = SitePopupMenu->addAction(QString(), this, &TSiteForm::NewSiteClick);
    popDeleteSite = SitePopupMenu->addAction(QString(), this, &TSiteForm::DelSiteExecute);
    popReNameSite = SitePopupMenu->addAction(QString(), this, &TSiteForm::RenameExecute);
}

void TSiteForm::WireFields()
{
    // A new current item refills the fields from its node. Code that needs a refill without such a
    // change calls SiteTreeViewChange itself.
    connect(SiteTreeView, &QTreeWidget::currentItemChanged, this, &TSiteForm::SiteTreeViewChange);
    connect(SiteTreeView, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { ShowGroupOpen(item, true); });
    connect(SiteTreeView, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { ShowGroupOpen(item, false); });
    // A name edited in place becomes the node's name; the order follows at
    // the next add or save.
    connect(SiteTreeView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // QTreeWidget can raise itemChanged for a new icon as well as for a new text, so this may
        // also run after ShowGroupOpen.
        TSiteNode* node = TbsSkinStroteTreeView::NodeOf(item);
        if (!node)
            return;
        node->Text = item->text(0);
        // The box title shows the name of the selected node only, so renaming another item leaves
        // it alone.
        if (item == SiteTreeView->currentItem())
            ShowBoxCaption(*node);
    });
    connect(SiteTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { mmiConnectSiteClick(); });
    // The pop-up's items are enabled with the main menu's (UpdateCommands).
    connect(SiteTreeView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { SitePopupMenu->popup(SiteTreeView->viewport()->mapToGlobal(pos)); });
    SiteTreeView->OnDropNode = [this](TSiteNode* selected, TSiteNode* target, TDropPart part) {
        SiteTreeViewDropNode(selected, target, part);
    };

    // Builds a textChanged handler for one clear-text field, named by a member pointer. While
    // FillFields runs, Filling stops the write, so showing a record never alters it; the commands
    // are still updated, since they depend on what the controls hold.
    const auto writeThrough = [this](QString TSiteInfo::*field) {
        return [this, field](const QString& text) {
            if (TSiteNode* node = SelectedNode(); node && !Filling)
                node->Info.*field = text;
            UpdateCommands();
        };
    };
    connect(SiteServerName, &QLineEdit::textChanged, this, writeThrough(&TSiteInfo::ServerName));
    connect(RemotePath, &QLineEdit::textChanged, this, writeThrough(&TSiteInfo::RemotePath));
    connect(LocalPath, &QLineEdit::textChanged, this, writeThrough(&TSiteInfo::LocalPath));
    connect(SitePort, &QLineEdit::textChanged, this, [this, store = writeThrough(&TSiteInfo::Port)](const QString& text) {
        // Typing 8080 passes at every step, from "8" to "8080". A further 0 after "7000" gives
        // "70000", which is out of range and becomes "21"; that setText calls this handler once
        // more, and "21" is then stored. When a record holding "70000" is shown, the field changes
        // to "21" but Filling keeps the record as it was.
        const QString checked = CheckedPortText(text);
        if (checked != text)
            SitePort->setText(checked); // comes back here with the checked text
        else
            store(text);
    });
    // The memo plays no part in whether a site can be connected to, so no command needs updating
    // here.
    connect(SiteMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (TSiteNode* node = SelectedNode(); node && !Filling)
            node->Info.Memo = SiteMemo->toPlainText();
    });
    // An anonymous login needs no user name, password or port, so this box alone can enable or
    // disable connecting.
    connect(AnonymityLogon, &QCheckBox::toggled, this, [this](bool checked) {
        if (TSiteNode* node = SelectedNode(); node && !Filling)
            node->Info.AnonymityLogon = checked;
        UpdateCommands();
    });
    // Every change the user makes (typing, pasting from the menu or the
    // middle button, dropping text, an input method) is stored; a refill
    // from the record is not, so an unreadable value stays as it was.
    for (QLineEdit* field : {SiteUserName, SitePassword}) {
        // The field is the validator's parent and deletes it.
        field->setValidator(new TReadableTextValidator(field));
        connect(field, &QLineEdit::inputRejected, this, [this] {
            EntryRefused = true;
            ShowCredentialNotice();
        });
    }
    connect(SiteUserName, &QLineEdit::textEdited, this,
        [this](const QString& text) { StoreCredential(&TSiteInfo::UserName, text, UserNameUnreadable); });
    connect(SitePassword, &QLineEdit::textEdited, this,
        [this](const QString& text) { StoreCredential(&TSiteInfo::Password, text, PasswordUnreadable); });
    // textChanged rather than textEdited: a refill from a record must update the commands too,
    // although it must not store anything.
    connect(SiteUserName, &QLineEdit::textChanged, this, &TSiteForm::UpdateCommands);
    connect(SitePassword, &QLineEdit::textChanged, this, &TSiteForm::UpdateCommands);
    // Enter in either field connects, without storing the text again.
    connect(SiteUserName, &QLineEdit::returnPressed, this, &TSiteForm::mmiConnectSiteClick);
    connect(SitePassword, &QLineEdit::returnPressed, this, &TSiteForm::mmiConnectSiteClick);

    connect(LocalPathButton, &QToolButton::clicked, this, &TSiteForm::LocalPathButtonClick);
    // QLineEdit has no double-click signal, so eventFilter picks the event up.
    LocalPath->installEventFilter(this);
    connect(NewSite, &QPushButton::clicked, this, &TSiteForm::NewSiteClick);
    connect(NewGroup, &QPushButton::clicked, this, &TSiteForm::NewGroupClick);
    connect(RenameSite, &QPushButton::clicked, this, &TSiteForm::RenameExecute);
    connect(DeleteSite, &QPushButton::clicked, this, &TSiteForm::DelSiteExecute);
    connect(ConnectSite, &QPushButton::clicked, this, &TSiteForm::mmiConnectSiteClick);
    connect(CloseSiteManage, &QPushButton::clicked, this, &QDialog::reject);
}

bool TSiteForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LocalPath && event->type() == QEvent::MouseButtonDblClick) {
        LocalPathButtonClick();
        // Reporting the event as handled keeps the line edit from also selecting the word under
        // the pointer.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Life of the window ----------------------------------------------------

void TSiteForm::FormCreate()
{
    // The result is not needed here, because Store remembers it: ReportDamagedStore asks for
    // Damaged and FormShow for Unreadable later on.
    Store.LoadSites(Sites);
    // A missing, damaged or unreadable file leaves Sites empty. The tree still gets a top node,
    // since AddNode works only from a selected node.
    if (Sites.Empty()) {
        Sites.MakeTopNode()->ImageIndex = siGroupExpanded;
        ShowSites(nullptr);
        return;
    }
    // The first node is made an expanded group whatever image the file gave it.
    Sites.Items.front()->ImageIndex = siGroupExpanded;
    // No key has been obtained yet, so a stored user name or password counts as unreadable for
    // now. FormShow refills the fields once it has the key.
    ShowSites(Sites.Items.front().get());
}

void TSiteForm::ReportDamagedStore(QWidget* parent, bool simpleLanguage)
{
    if (!Store.Damaged() || DamageReported)
        return;
    // Set before the box opens, so the message appears at most once in the life of this window,
    // even if this is called again while the box is up.
    DamageReported = true;
    MessageBox(parent, SiteText(TSiteText::DamagedStore, simpleLanguage).arg(Store.DamagedFileName()),
        QStringLiteral("Lanternbay"), mtError, mbOK);
}

int TSiteForm::ShowModal(bool simpleLanguage)
{
    // Puts texts, key and fields in order before the window appears; its message boxes therefore
    // come up first.
    FormShow(simpleLanguage);
    // Cleared at every showing, so a choice from an earlier one is gone. It is filled again only
    // when mmiConnectSiteClick accepts.
    Chosen = {};
    CentreOnParentWindow(*this);
    return ExecModal(*this);
}

void TSiteForm::FormShow(bool simpleLanguage)
{
    // Must be set before SetTexts and the messages below, which all pick their wording by it.
    SimpleLanguage = simpleLanguage;
    SetTexts();
    // An empty tree over a store that could not be read must not look like
    // a store without sites: the user is told before typing anything.
    if (Store.Unreadable())
        MessageBox(this, SiteText(TSiteText::UnreadableStore, SimpleLanguage).arg(Store.Name(), Store.ReadError()),
            QStringLiteral("Lanternbay"), mtError, mbOK);
    // The key is asked for at each showing, so one that could not be had last time is tried again.
    const TSiteKeyResult key = ObtainSiteKey(ProgramFolder, AnyCredentialStored(Sites));
    if (key.Status == TSiteKeyStatus::skOk || key.Status == TSiteKeyStatus::skCreated) {
        Credentials.emplace(key.Key);
    } else {
        // Without the key nothing stored can be read, and nothing is
        // enciphered under a key that would lock the old values out.
        Credentials.reset();
        const QString told = key.WriteError != 0
            ? SiteText(TSiteText::SiteKeyNotWritten, SimpleLanguage).arg(key.FileName, ShellErrnoText(key.WriteError))
            : SiteText(TSiteText::SiteKeyUnavailable, SimpleLanguage).arg(key.FileName);
        MessageBox(this, told, QStringLiteral("Lanternbay"), mtError, mbOK);
    }
    // The current item has not changed, so no signal would refill the fields. This call deciphers
    // the credentials under the key just obtained and puts the box caption in the current
    // language.
    SiteTreeViewChange();
}

void TSiteForm::done(int result)
{
    // Every closing saves, whichever way the window closes. A failed save
    // leaves the old file as it was; the user must know the changes are lost.
    // The system's reason in the interface's words.
    if (!Store.SaveSites(Sites))
        MessageBox(this,
            SiteText(Store.Unreadable() ? TSiteText::SaveRefused : TSiteText::SaveFailed, SimpleLanguage)
                .arg(Store.Name(), Store.ErrorNumber() != 0 ? ShellErrnoText(Store.ErrorNumber()) : Store.ErrorString()),
            QStringLiteral("Lanternbay"), mtError, mbOK);
    // Saving may have sorted the sites, so the tree is shown again in the new order. SelectedNode
    // is evaluated before ShowSites touches the tree, which keeps the selection on the same node.
    ShowSites(SelectedNode());
    QDialog::done(result);
}

void TSiteForm::SetTexts()
{
    // Every text goes through this one lookup, so running the method again after a change of
    // SimpleLanguage is enough to switch the window over.
    const auto text = [this](TSiteText id) { return SiteText(id, SimpleLanguage); };
    setWindowTitle(text(TSiteText::Caption));
    SiteTreeView->SetTopNodeCaption(text(TSiteText::Caption));
    F1->setTitle(text(TSiteText::F1));
    mmiNewGroup->setText(text(TSiteText::mmiNewGroup));
    mmiNewSite->setText(text(TSiteText::mmiNewSite));
    mmiConnectSite->setText(text(TSiteText::mmiConnectSite));
    mmiExit->setText(text(TSiteText::mmiExit));
    E1->setTitle(text(TSiteText::E1));
    mmiDeleteSite->setText(text(TSiteText::mmiDeleteSite));
    mmiRenameSite->setText(text(TSiteText::mmiRenameSite));
    popConnectSite->setText(text(TSiteText::popConnectSite));
    popNewGroup->setText(text(TSiteText::NewGroup));
    NewGroup->setText(text(TSiteText::NewGroup));
    popNewSite->setText(text(TSiteText::NewSite));
    NewSite->setText(text(TSiteText::NewSite));
    popDeleteSite->setText(text(TSiteText::popDeleteSite));
    popReNameSite->setText(text(TSiteText::RenameSite));
    RenameSite->setText(text(TSiteText::RenameSite));
    DeleteSite->setText(text(TSiteText::DeleteSite));
    ConnectSite->setText(text(TSiteText::ConnectSite));
    CloseSiteManage->setText(text(TSiteText::CloseSiteManage));
    Label2->setText(text(TSiteText::Label2));
    Label3->setText(text(TSiteText::Label3));
    Label4->setText(text(TSiteText::Label4));
    Label5->setText(text(TSiteText::Label5));
    Label6->setText(text(TSiteText::Label6));
    Label7->setText(text(TSiteText::Label7));
    Label8->setText(text(TSiteText::Label8));
    AnonymityLogon->setText(text(TSiteText::AnonymityLogon));
    // The notice has two possible texts, so it is set where the choice between them is made.
    ShowCredentialNotice();
    SiteServerName->setToolTip(text(TSiteText::HintServerName));
    SiteUserName->setToolTip(text(TSiteText::HintUserName));
    SitePassword->setToolTip(text(TSiteText::HintPassword));
    SitePort->setToolTip(text(TSiteText::HintPort));
    AnonymityLogon->setToolTip(text(TSiteText::HintAnonymityLogon));
    RemotePath->setToolTip(text(TSiteText::HintRemotePath));
    LocalPath->setToolTip(text(TSiteText::HintLocalPath));
    SiteMemo->setToolTip(text(TSiteText::HintMemo));
    NewSite->setToolTip(text(TSiteText::HintNewSite));
    NewGroup->setToolTip(text(TSiteText::HintNewGroup));
    RenameSite->setToolTip(text(TSiteText::HintRenameSite));
    DeleteSite->setToolTip(text(TSiteText::HintDeleteSite));
    ConnectSite->setToolTip(text(TSiteText::HintConnectSite));
    CloseSiteManage->setToolTip(text(TSiteText::HintCloseSiteManage));
}

// --- Selection and fields --------------------------------------------------

TSiteNode* TSiteForm::SelectedNode() const { return TbsSkinStroteTreeView::NodeOf(SiteTreeView->currentItem()); }

void TSiteForm::SelectNode(const TSiteNode* node)
{
    // A node that has no item in the tree leaves the selection as it is.
    if (QTreeWidgetItem* item = SiteTreeView->ItemOf(node))
        SiteTreeView->setCurrentItem(item);
}

void TSiteForm::SiteTreeViewChange()
{
    const TSiteNode* node = SelectedNode();
    // Without a current item the fields keep their text, but nothing can be written from them: the
    // handlers find no selected node, and CanConnect is false.
    if (!node) {
        UpdateCommands();
        return;
    }
    const bool group = IsGroupNode(*node);
    ShowBoxCaption(*node);
    // A group's fields are filled too, although the panel is then hidden, so the controls never go
    // on holding the previous site's values.
    FillFields(node->Info);
    InfoPanel->setVisible(!group);
    // During the fill the handlers saw some fields of the old site and some of the new one. Only
    // this last call judges the complete record.
    UpdateCommands();
}

void TSiteForm::ShowBoxCaption(const TSiteNode& node)
{
    SiteGroupBox->setTitle(IsGroupNode(node) ? SiteText(TSiteText::GroupBoxCaption, SimpleLanguage)
                                             : SiteText(TSiteText::SiteBoxCaption, SimpleLanguage).arg(node.Text));
}

// Every field is set, an empty value too: nothing of the site shown before
// may stay in a field, where it would be written into, or sent as, this
// site's.
void TSiteForm::FillFields(const TSiteInfo& info)
{
    // The setText calls below raise their signals at once, so the flag has to cover all of them.
    // The two credential fields need no flag, as textEdited is not raised by setText.
    Filling = true;
    SiteServerName->setText(info.ServerName);
    SiteUserName->setText(ReadCredential(info.UserName, UserNameUnreadable));
    SitePassword->setText(ReadCredential(info.Password, PasswordUnreadable));
    AnonymityLogon->setChecked(info.AnonymityLogon);
    SitePort->setText(info.Port);
    RemotePath->setText(info.RemotePath);
    LocalPath->setText(info.LocalPath);
    SiteMemo->setPlainText(info.Memo);
    Filling = false;
    // A refused entry concerned the text shown before; the notice must not carry over to this
    // record.
    EntryRefused = false;
    ShowCredentialNotice();
}

// Returns the text to show and reports separately whether a stored value exists that cannot be
// read. The record itself stays untouched, so an unreadable value survives until the user edits
// the field.
QString TSiteForm::ReadCredential(const QString& stored, bool& unreadable) const
{
    unreadable = false;
    // An empty stored form means that no value was given, which is not a failure and brings up no
    // notice.
    if (stored.isEmpty())
        return {};
    // Without a key each non-empty stored value counts as unreadable, the same as when deciphering
    // fails.
    const std::optional<QString> clear = Credentials ? Credentials->Decipher(stored) : std::nullopt;
    unreadable = !clear;
    return clear.value_or(QString());
}

void TSiteForm::StoreCredential(QString TSiteInfo::*field, const QString& text, bool& unreadable)
{
    TSiteNode* node = SelectedNode();
    // Without a key the record keeps its old value and the typed text lives only in the field.
    // Fields still reads it from there, so it can be used to connect but is not saved.
    if (!node || !Credentials)
        return;
    // Clearing the field makes Encipher return an empty text, which removes the stored value.
    node->Info.*field = Credentials->Encipher(text);
    unreadable = false;
    EntryRefused = false;
    ShowCredentialNotice();
}

void TSiteForm::ShowCredentialNotice()
{
    // A refused entry takes precedence over an unreadable value, as it answers what the user has
    // just done.
    CredentialNotice->setText(
        SiteText(EntryRefused ? TSiteText::RefusedCredential : TSiteText::UnreadableCredentials, SimpleLanguage));
    CredentialNotice->setVisible(EntryRefused || UserNameUnreadable || PasswordUnreadable);
}

TSiteFields TSiteForm::Fields() const
{
    // The values must stand in the order in which TSiteFields declares its members. Six of them
    // are QString, so two swapped ones would still compile. They come from the controls, not the
    // record, so the credentials are in clear.
    return {SiteServerName->text(), SiteUserName->text(), SitePassword->text(), SitePort->text(), AnonymityLogon->isChecked(),
        RemotePath->text(), LocalPath->text()};
}

bool TSiteForm::CanConnect() const
{
    const TSiteNode* node = SelectedNode();
    // The group test is needed because a group's hidden fields are filled from its record and
    // might satisfy CanConnectSite.
    return node && !IsGroupNode(*node) && CanConnectSite(Fields());
}

void TSiteForm::UpdateCommands()
{
    const TSiteNode* node = SelectedNode();
    // A node without a parent can be neither renamed nor deleted; RenameExecute and DelSiteExecute
    // apply the same rule themselves.
    const bool hasParent = node && node->Parent;
    // Every way of connecting (button, menu, double click, Enter) follows
    // one rule, so a named login never leaves with an empty password.
    const bool connectable = CanConnect();
    ConnectSite->setEnabled(connectable);
    mmiConnectSite->setEnabled(connectable);
    popConnectSite->setEnabled(connectable);
    for (QAction* action : {mmiDeleteSite, mmiRenameSite, popDeleteSite, popReNameSite})
        action->setEnabled(hasParent);
    RenameSite->setEnabled(hasParent);
    DeleteSite->setEnabled(hasParent);
}

// --- Commands --------------------------------------------------------------

void TSiteForm::ShowSites(const TSiteNode* select)
{
    // To be called after each change to the structure of Sites, with a node that is still in it or
    // null.
    SiteTreeView->ShowStore(Sites);
    // Selecting an item makes currentItemChanged refill the fields. With nothing to select there
    // may be no such signal, so the refill is called directly.
    if (select)
        SelectNode(select);
    else
        SiteTreeViewChange();
}

void TSiteForm::AddNode(bool isGroup)
{
    TSiteNode* node = SelectedNode();
    if (!node)
        return;
    // The selected node tells AddSiteNode where the new one belongs. It starts with a default name
    // in the window's language.
    TSiteNode* added = Sites.AddSiteNode(node, isGroup, isGroup ? NewGroupName(SimpleLanguage) : NewSiteName(SimpleLanguage));
    ShowSites(added);
    // ShowSites has made the new node current, so its name opens for editing at once. The
    // itemChanged handler takes the typed name into the node; if the user cancels, the default
    // name stays.
    SiteTreeView->editItem(SiteTreeView->currentItem());
}

void TSiteForm::NewSiteClick() { AddNode(false); }

void TSiteForm::NewGroupClick() { AddNode(true); }

void TSiteForm::RenameExecute()
{
    const TSiteNode* node = SelectedNode();
    if (node && node->Parent)
        SiteTreeView->editItem(SiteTreeView->currentItem());
}

void TSiteForm::DelSiteExecute()
{
    TSiteNode* node = SelectedNode();
    if (!node || !node->Parent)
        return;
    const TSiteText question = IsGroupNode(*node) ? TSiteText::DeleteGroupQuestion : TSiteText::DeleteSiteQuestion;
    // Cancel leaves the tree as it is. For a group the question differs, because a node owns its
    // children and they go with it.
    if (MessageBox(this, SiteText(question, SimpleLanguage).arg(node->Text), QStringLiteral("Lanternbay"), mtConfirmation,
            mbOKCancel)
        == IDCANCEL)
        return;
    // Read before DeleteNode, after which the node may no longer be used. The parent then becomes
    // the selection.
    TSiteNode* parent = node->Parent;
    Sites.DeleteNode(node);
    ShowSites(parent);
}

void TSiteForm::mmiConnectSiteClick()
{
    // Double click and Enter come here whatever the state of the buttons, so the rule is tested
    // again.
    if (!CanConnect())
        return;
    // The fields must be copied before accept: closing saves and then refills the fields from the
    // record, which would drop credentials that were typed but could not be stored for want of a
    // key.
    Chosen = Fields();
    accept();
}

void TSiteForm::SiteTreeViewDropNode(TSiteNode* selected, TSiteNode* target, TDropPart part)
{
    // A drop the store turns down changes nothing on screen; otherwise the moved node stays
    // selected.
    if (Sites.DropNode(selected, target, part))
        ShowSites(selected);
}

void TSiteForm::LocalPathButtonClick()
{
    if (!LocalDirForm)
        return;
    TLocalDirForm& picker = *LocalDirForm;
    // The picker's size, options and captions are set again on each call, so it shows no leftovers
    // from an earlier use.
    TJamShellTree& tree = *picker.JamShellTree1;
    picker.resize(314, 339);
    tree.SetShowOptions(tree.ShowOptions() & ~soShowFiles); // folders only
    // By the path's bytes, as every local command looks a path up.
    if (LocalFolderExists(LocalPathString(LocalPath->text())))
        tree.SetSelectedFolder(LocalPath->text());
    // Follows the change of options and selection, so the tree is up to date before the picker
    // opens.
    tree.Refresh();
    picker.setWindowTitle(SiteText(TSiteText::LocalDirCaption, SimpleLanguage));
    picker.bsSkinButton1->setText(SiteText(TSiteText::OkButton, SimpleLanguage));
    picker.bsSkinButton2->setText(SiteText(TSiteText::CancelButton, SimpleLanguage));
    if (picker.ShowModal() != QDialog::Accepted)
        return;
    // A virtual folder (Computer, the Desktop) has no path: the field keeps
    // its text.
    const QString chosen = tree.GetNodePath(tree.Selected());
    const std::string bytes = LocalPathString(chosen);
    // The folder is tested again after the choice, by the same bytes, so the field only takes a
    // path that exists at that moment.
    if (chosen.isEmpty() || !LocalFolderExists(bytes))
        return;
    // The site keeps its folder as text: a name that is not UTF-8 would be
    // stored converted and come back naming another folder, or none.
    if (!IsUtf8(bytes)) {
        MessageBox(this, SiteText(TSiteText::LocalFolderNotKept, SimpleLanguage).arg(LocalPathDisplay(chosen)),
            QStringLiteral("Lanternbay"), mtError, mbOK);
        return;
    }
    // setText raises textChanged, and its handler writes the path into the selected site's record.
    LocalPath->setText(chosen);
}

} // namespace lb
