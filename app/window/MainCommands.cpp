// The main window's menus, tool bars, popups and keys, built from the command
// tables; the texts from the language tables; the enabling tick; and the one
// place where a command id becomes a call into a feature.
#include "app/window/Main.h"

#include "app/controls/SkinQueueListView.h"
#include "app/lang/Language.h"
#include "app/queue/QueueModel.h"
#include "app/window/ToolPictures.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/shell/ShellNamespace.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpMsg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace lb {

namespace {

// Dynamic property names on an action. The first holds the command number that CommandOf reads
// back for the enabling; the second holds key text that SetCaption appends whenever the script
// changes.
constexpr const char* CommandProperty = "lbCommand";
constexpr const char* KeyTextProperty = "lbKeyText";

// Meaningful only for actions that went through BindCommand: a missing property reads as 0 and
// would pass for whichever command has that value. Submenu heads carry none, which is why they are
// kept out of FBarActions and FPopupItems.
TCommand CommandOf(const QAction* action) { return static_cast<TCommand>(action->property(CommandProperty).toInt()); }

// The action runs the command when triggered; the enabling finds the command
// on it.
void BindCommand(TMainForm& form, QAction* action, TCommand command, int tag)
{
    // Stored as an int because the property travels in a QVariant.
    action->setProperty(CommandProperty, static_cast<int>(command));
    // The form is the context object, so Qt drops the connection with it and the captured
    // reference is not used afterwards. Only triggered is connected: setChecked from code emits
    // toggled instead, so ticking an item never runs its command.
    QObject::connect(action, &QAction::triggered, &form, [&form, command, tag] { form.RunCommand(command, tag); });
}

// Focus usually sits on a child such as a view inside a pane, so ancestors count as well as the
// widget itself. A null focus widget gives false.
bool Within(const QWidget* widget, const QWidget* container)
{
    return widget != nullptr && container != nullptr && (widget == container || container->isAncestorOf(widget));
}

// Sets every text of the window in one script.
class TWindowTexts final : public TLanguageTarget {
public:
    explicit TWindowTexts(TMainForm& form) : Form(form) {}
    // Looks the action up by component name; a name without an action in this window is passed
    // over. QMenu draws whatever follows a tab in its shortcut column, so "Copy" with key text
    // "Ctrl+C" becomes "Copy\tCtrl+C". The key has to be appended at each change because setText
    // replaces the whole string.
    void SetCaption(const char* itemName, const QString& caption) override
    {
        if (QAction* action = Form.Action(QString::fromLatin1(itemName))) {
            const QString key = action->property(KeyTextProperty).toString();
            action->setText(key.isEmpty() ? caption : caption + QLatin1Char('\t') + key);
        }
    }
    void RefreshMainMenuBar() override { Form.menuBar()->update(); }
    void SetHint(const char* buttonName, const QString& hint) override
    {
        if (QAction* action = Form.Action(QString::fromLatin1(buttonName))) {
            // The status tip is what Qt sends to the window while the pointer rests on the item,
            // so the hint can appear there as well as in the tool tip.
            action->setToolTip(hint);
            action->setStatusTip(hint);
            if (action->text().isEmpty())
                action->setText(hint);
        }
    }
    // Nothing to do here: ApplyLanguageTexts hands the script to the queue model directly.
    void SetQueueColumnCaption(int, const QString&) override {}

private:
    TMainForm& Form;
};

} // namespace

// ---- Building ----------------------------------------------------------------

QAction* TMainForm::BuildItem(const TMenuItemDef& item, QMenu* menu, std::vector<QAction*>* items)
{
    if (item.SeparatorBefore)
        menu->addSeparator();
    const QString name = QString::fromLatin1(item.Name);
    if (item.Submenu != nullptr) {
        // The submenu is a child of `menu`, not of the menu bar, so the shortcut test further down
        // fails for its items and they only show their keys.
        QMenu* submenu = BuildMenu(*item.Submenu, menu, items);
        QAction* head = menu->addMenu(submenu);
        head->setObjectName(name);
        FActions.insert(name, head);
        // A head returns before BindCommand and before the push to `items`: it opens a menu and
        // runs nothing, so the enabling must not look for a command on it.
        return head;
    }
    auto* action = new QAction(menu);
    action->setObjectName(name);
    BindCommand(*this, action, item.Command, item.Tag);
    // Radio items become checkable here but start unticked, since only CheckedAtStart ticks; code
    // such as TickItems sets the one that applies.
    action->setCheckable(item.Check != TMenuCheck::None);
    action->setChecked(item.Check == TMenuCheck::CheckedAtStart);
    action->setVisible(!item.Hidden);
    const QKeySequence key = ItemKey(item);
    if (!key.isEmpty()) {
        // Keys several items share are routed by focus (CreateRoutedKeys);
        // the others sit on their main-menu item. Popups only show them.
        const std::vector<QKeySequence>& routed = RoutedKeys();
        const bool shared = std::find(routed.begin(), routed.end(), key) != routed.end();
        // A key may be live in one place only. If a routed key were also set as a shortcut here,
        // Qt would see two owners, report the key as ambiguous and run neither.
        if (!shared && menu->parent() == menuBar())
            action->setShortcut(key);
        else
            action->setProperty(KeyTextProperty, key.toString(QKeySequence::NativeText));
    }
    if (item.Check == TMenuCheck::Radio) {
        const QString groupName = QStringLiteral("group%1").arg(item.RadioGroup);
        // Groups are found by name among the direct children of this menu, so a group number
        // counts per menu: group 1 in a submenu is separate from group 1 in its parent. The first
        // radio item of a number creates the group, later ones join it.
        auto* group = menu->findChild<QActionGroup*>(groupName, Qt::FindDirectChildrenOnly);
        if (group == nullptr) {
            group = new QActionGroup(menu);
            group->setObjectName(groupName);
        }
        group->addAction(action);
    }
    menu->addAction(action);
    FActions.insert(name, action);
    if (items != nullptr)
        items->push_back(action);
    return action;
}

QMenu* TMainForm::BuildMenu(const TMenuDef& def, QWidget* parent, std::vector<QAction*>* items)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(def.Name));
    for (const TMenuItemDef& item : def.Items)
        BuildItem(item, menu, items);
    return menu;
}

// Builds the main menu, then the six popups, then attaches the popups to their lists. The two file
// lists, the queue view and the log must already exist, as they are dereferenced at the end. It
// has to run before CreateToolBars, which fetches the view style popups.
void TMainForm::CreateMenus()
{
    menuBar()->setObjectName(QStringLiteral("bsSkinMainMenuBar1"));
    for (const TMenuDef& def : MainMenu()) {
        auto* menu = new QMenu(menuBar());
        menu->setObjectName(QString::fromLatin1(def.Name));
        QAction* head = menuBar()->addMenu(menu);
        head->setObjectName(menu->objectName());
        FActions.insert(menu->objectName(), head);
        // Only direct items join FBarActions. Items inside a submenu are not collected, because
        // BuildItem gets null and returns just the head, which the menu() test leaves out. The
        // periodic tick therefore never changes their enabled state.
        for (const TMenuItemDef& item : def.Items)
            if (QAction* action = BuildItem(item, menu, nullptr); action->menu() == nullptr)
                FBarActions.push_back(action);
    }
    for (TPopup popup : {TPopup::LocalFilePopupMenu, TPopup::LocalToolViewStyle, TPopup::RemoteFilePopupMenu,
                         TPopup::RemoteFileToolViewStyle, TPopup::QueuePopupMenu, TPopup::LogPopupMenu}) {
        std::vector<QAction*> items;
        QMenu* menu = BuildMenu(PopupMenu(popup), this, &items);
        // Popups are not part of the timer tick; their items are brought up to date at the moment
        // the menu opens.
        connect(menu, &QMenu::aboutToShow, this, [this, popup] { ApplyPopupEnabling(popup); });
        FPopups.insert(static_cast<int>(popup), menu);
        FPopupItems.insert(static_cast<int>(popup), std::move(items));
    }
    JamShellList1->PopupMenu = Popup(TPopup::LocalFilePopupMenu);
    // The position arrives in the widget's own coordinates and has to be mapped to the screen
    // before the menu is placed.
    const auto popupOn = [this](QWidget* widget, TPopup popup) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget, popup](const QPoint& pos) { ShowPopup(popup, widget->mapToGlobal(pos)); });
    };
    // The remote list has two views, one for report style and one for icons, and each needs the
    // popup or it would be missing in one of the styles.
    popupOn(SkiffListView1->ReportView(), TPopup::RemoteFilePopupMenu);
    popupOn(SkiffListView1->IconView(), TPopup::RemoteFilePopupMenu);
    popupOn(ListViewSend, TPopup::QueuePopupMenu);
    popupOn(SkiffMessenger1, TPopup::LogPopupMenu);
}

// Fills both tool bars from the tables, then gives the two go-up buttons their actions. Texts stay
// empty until ApplyLanguageTexts sets the hints.
void TMainForm::CreateToolBars()
{
    for (const TPane pane : {TPane::Local, TPane::Remote}) {
        QToolBar* bar = pane == TPane::Local ? bsSkinToolBar1 : bsSkinToolBar2;
        for (const TToolButtonDef& button : ToolBar(pane)) {
            if (button.GroupStart && !bar->actions().isEmpty())
                bar->addSeparator();
            const QString name = QString::fromLatin1(button.Name);
            auto* action = new QAction(ToolIcon(name), QString(), bar);
            action->setObjectName(name);
            BindCommand(*this, action, button.Command, button.Tag);
            // On a wide screen a WideScreen button gives true == true and shows, while a button
            // for the other class gives false == true and hides. On a narrow screen the two swap.
            // Hidden buttons are still built and registered, so lookups by name find them.
            const bool shown = button.Show == TToolShow::Always || (button.Show == TToolShow::WideScreen) == FWideScreen;
            action->setVisible(shown);
            if (button.DropDown != nullptr) {
                // The table's drop-down only says that there is one; which popup is attached
                // depends on the pane. It is the same QMenu object as in FPopups, so
                // ApplyPopupEnabling covers it too.
                const TPopup popup = pane == TPane::Local ? TPopup::LocalToolViewStyle : TPopup::RemoteFileToolViewStyle;
                // Drop-down buttons, buttons without a command and the view style buttons stay out
                // of FBarActions, so the tick leaves them as they are.
                action->setMenu(Popup(popup));
            } else if (button.Command != TCommand::None && button.Command != TCommand::LocalFileViewStyle &&
                       button.Command != TCommand::RemoteFileViewStyle) {
                FBarActions.push_back(action);
            }
            bar->addAction(action);
            // The bar creates the button widget when the action is added, so it can be named only
            // after addAction.
            if (auto* toolButton = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                toolButton->setObjectName(name);
            FActions.insert(name, action);
        }
    }
    for (const TPane pane : {TPane::Local, TPane::Remote}) {
        const TToolButtonDef& def = GoUpButton(pane);
        QToolButton* button = pane == TPane::Local ? LocalFileToolGoUp : RemoteFileToolGoUp;
        button->setObjectName(QString::fromLatin1(def.Name));
        auto* action = new QAction(ToolIcon(button->objectName()), QString(), button);
        action->setObjectName(button->objectName());
        BindCommand(*this, action, def.Command, def.Tag);
        // The button mirrors its default action, so a hint set on the action reaches the button.
        // These actions are not in FBarActions; RunCommand makes its own checks for the remote
        // one.
        button->setDefaultAction(action);
        FActions.insert(action->objectName(), action);
    }
}

// One window-wide shortcut serves each shared key and decides by focus which item it stands for.
// The item's enabling is worked out afresh at the key press, so it does not depend on how long ago
// the last timer tick ran.
void TMainForm::CreateRoutedKeys()
{
    std::vector<QShortcut*> shortcuts;
    for (const QKeySequence& key : RoutedKeys()) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcuts.push_back(shortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            const TKeyTarget target = ItemForKey(key, FocusedControl());
            if (target.Item == nullptr)
                return;
            const TCommandEnabling enabling = CommandEnabling(Snapshot());
            // The same command can follow different rules in a popup and in the main menu, so the
            // rule set is taken from where the item was found.
            const bool enabled = target.InPopup ? enabling.PopupEnabled(target.Item->Command) : enabling.Enabled(target.Item->Command);
            if (!enabled)
                return;
            const TMenuItemDef* item = target.Item;
            RunCommand(item->Command, item->Tag);
        });
    }
    // Where the focused control has no command for a key, the key is left
    // to the control itself (the log copies its own lines on Ctrl+C).
    const auto follow = [this, shortcuts] {
        const TFocus focus = FocusedControl();
        for (QShortcut* shortcut : shortcuts)
            shortcut->setEnabled(ItemForKey(shortcut->key(), focus).Item != nullptr);
    };
    connect(qApp, &QApplication::focusChanged, this, follow);
    // Sets the state for the present focus, as focusChanged reports only later changes.
    follow();
}

// Names the area that holds the keyboard focus. No focus at all, or focus in a folder field or
// another window, gives Other.
TFocus TMainForm::FocusedControl() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (Within(focus, JamShellList1))
        return TFocus::LocalList;
    if (Within(focus, SkiffListView1))
        return TFocus::RemoteList;
    if (Within(focus, ListViewSend))
        return TFocus::QueueList;
    if (Within(focus, SkiffMessenger1))
        return TFocus::Log;
    return TFocus::Other;
}

// A name without an action still uses up its index, so positions match the list as written. With
// two names and `checked` 1, the first is unticked and the second ticked; an index outside the
// list unticks them all.
void TMainForm::TickItems(std::initializer_list<const char*> names, int checked)
{
    int index = 0;
    for (const char* name : names) {
        if (QAction* item = Action(QString::fromLatin1(name)))
            item->setChecked(index == checked);
        ++index;
    }
}

void TMainForm::ShowPopup(TPopup popup, const QPoint& globalPos)
{
    // popup() returns at once; it emits aboutToShow first, which refreshes the enabling before the
    // menu is seen.
    if (QMenu* menu = Popup(popup))
        menu->popup(globalPos);
}

// ---- Texts -------------------------------------------------------------------

void TMainForm::ApplyLanguageTexts()
{
    TWindowTexts texts(*this);
    if (SimpleLanguage)
        SetSimplifiedLanguage(texts);
    else
        SetTraditionalLanguage(texts);
    // The queue model may not exist yet when the texts are applied.
    if (QueueModel != nullptr)
        QueueModel->SetSimpleLanguage(SimpleLanguage);
    TickItems({"mmiSimpleLanguage", "mmiMuiltLanguage"}, SimpleLanguage ? 0 : 1);
}

// Switches the window first and then writes the choice to the settings file, so IniFile must be
// set by then. The remote rows are cleared only without a connection; a live listing stays.
void TMainForm::LanguageMenuClick(bool simplified)
{
    SetInterfaceLanguage(simplified);
    if (!Skiff1->Connected)
        SkiffListView1->ClearRows();
    WriteSimpleLanguage(*IniFile, simplified);
}

// ---- Enabling ----------------------------------------------------------------

TCommandSnapshot TMainForm::Snapshot() const
{
    TCommandSnapshot s;
    s.Connected = Skiff1->Connected;
    s.Operating = Skiff1->Operating;
    s.Busy = Skiff1->Busy;
    s.RunMode = static_cast<uint8_t>(RunState.RunMode);
    s.LocalHasPath = !JamShellList1->Path().isEmpty();
    s.LocalSelected = static_cast<int>(JamShellList1->selectionModel() != nullptr ? JamShellList1->selectionModel()->selectedRows().size() : 0);
    // The medium is asked about only when there is a path; an empty path counts as not read-only.
    s.LocalReadOnlyMedium = s.LocalHasPath && IsReadOnlyMedia(JamShellList1->Path());
    // Takes the remembered answer instead of asking the clipboard at each tick.
    s.CanPasteLocal = FCanPasteLocal;
    const std::vector<std::string> folders = SkiffListView1->GetSelectedFolders();
    s.RemoteSelectedFolders = static_cast<int>(folders.size());
    // Counts folders and files together: 2 folders and 3 files give RemoteSelected 5 and
    // RemoteSelectedFolders 2.
    s.RemoteSelected = s.RemoteSelectedFolders + static_cast<int>(SkiffListView1->GetSelectedFiles().size());
    s.QueueCount = QueueModel != nullptr ? QueueModel->Count() : 0;
    s.QueueHasSelection = ListViewSend->selectionModel() != nullptr && ListViewSend->selectionModel()->hasSelection();
    s.LogLineCount = SkiffMessenger1->model() != nullptr ? SkiffMessenger1->model()->rowCount() : 0;
    s.LogSelectedCount = SkiffMessenger1->selectionModel() != nullptr ? static_cast<int>(SkiffMessenger1->selectionModel()->selectedRows().size()) : 0;
    return s;
}

void TMainForm::TimerEx1Timer()
{
    // A tick that fails leaves the controls as they are; the next starts anew.
    try {
        // The snapshot is complete before the first action is touched, so a failure while
        // gathering it changes nothing. Exceptions are stopped here because they must not pass
        // through Qt's event loop.
        const TCommandEnabling enabling = CommandEnabling(Snapshot());
        for (QAction* action : FBarActions)
            action->setEnabled(enabling.Enabled(CommandOf(action)));
    } catch (...) {
    }
}

void TMainForm::ApplyPopupEnabling(TPopup popup)
{
    const TCommandEnabling enabling = CommandEnabling(Snapshot());
    // Uses the popup rules, not those of the menu bar. A popup that was not built yields an empty
    // list.
    for (QAction* action : FPopupItems.value(static_cast<int>(popup)))
        action->setEnabled(enabling.PopupEnabled(CommandOf(action)));
}

// ---- Commands ----------------------------------------------------------------

void TMainForm::SetLocalViewStyle(int style)
{
    JamShellList1->SetViewStyle(static_cast<TViewStyle>(style));
    LocalFileLine->setVisible(style != vsReport);
}

void TMainForm::SetRemoteViewStyle(int style)
{
    SkiffListView1->SetViewStyle(static_cast<TViewStyle>(style));
    RemoteFileLine->setVisible(style != vsReport);
}

void TMainForm::ToggleArea(TCommand area, bool shown)
{
    switch (area) {
    case TCommand::LogWindow:
        SkiffMsgPanel->setVisible(shown);
        break;
    case TCommand::QueueWindow:
        QueuePanel->setVisible(shown);
        break;
    case TCommand::StatusWindow:
        bsSkinStatusBar1->setVisible(shown);
        break;
    default:
        break;
    }
}

// Menu items, tool buttons and routed keys all end here. `tag` matters only to commands that share
// one id, such as view styles, faces and sort columns. The enabling is not checked here, so a
// command that must not run in some state has to refuse by itself.
void TMainForm::RunCommand(TCommand command, int tag)
{
    switch (command) {
    case TCommand::SiteManage:
        SiteManageClick();
        break;
    case TCommand::Connect:
        QuickConnectClick();
        break;
    case TCommand::PastURL:
        PastUrlClick();
        break;
    case TCommand::Setup:
        SetupClick();
        break;
    case TCommand::CheckUpdate:
        CheckUpdateClick();
        break;
    case TCommand::LocalFileUpLoad:
        LocalFileUpLoadClick();
        break;
    case TCommand::LocalFileAddQueue:
        LocalFileAddQueueClick();
        break;
    case TCommand::RemoteFileDownLoad:
        RemoteFileDownLoadClick();
        break;
    case TCommand::RemoteFileAddQueue:
        RemoteFileAddQueueClick();
        break;
    case TCommand::RemoteFileStop:
        RemoteFileToolStopClick();
        break;
    case TCommand::TransferAllQueue:
        TransferAllQueueClick();
        break;
    case TCommand::UserHelp:
        UserHelpClick();
        break;
    case TCommand::About:
        AboutClick();
        break;
    case TCommand::Support:
        SupportClick();
        break;
    case TCommand::ReConnect:
        ReconnectClick();
        break;
    case TCommand::DisConnect:
        DisconnectClick();
        break;
    case TCommand::CopyURL:
        CopyUrlClick();
        break;
    case TCommand::Exit:
        // Goes through closeEvent like the window's own close button, so whatever that handler
        // decides applies to Exit too.
        close();
        break;
    case TCommand::MinToTray:
        MinToTrayClick();
        break;
    case TCommand::LocalFileViewStyle:
        SetLocalViewStyle(tag);
        break;
    case TCommand::RemoteFileViewStyle:
        SetRemoteViewStyle(tag);
        break;
    case TCommand::LocalFileRefresh:
        JamShellList1->RefreshItems();
        break;
    case TCommand::LocalFileGoUp:
        JamShellList1->GoUp();
        break;
    case TCommand::LocalFileSelectAll:
        JamShellList1->SelectAll();
        break;
    case TCommand::RemoteFileRefresh:
        // Buttons are enabled by a timer and can lag behind the client, so the state is asked
        // again at the moment of the command.
        if (CanStartCommand())
            RefreshRemoteList(true);
        break;
    case TCommand::RemoteFileGoUp:
        if (CanStartCommand() && Skiff1->Connected)
            Skiff1->ChangeDirectoryUp();
        break;
    case TCommand::Language:
        // Tag 1 means simplified; any other tag means traditional.
        LanguageMenuClick(tag == 1);
        break;
    case TCommand::Face:
        SetFace(tag);
        break;
    case TCommand::LogWindow:
    case TCommand::QueueWindow:
    case TCommand::StatusWindow: {
        const char* name = command == TCommand::LogWindow ? "mmiLogWindow" : command == TCommand::QueueWindow ? "mmiQueueWindow" : "mmiStatusWindow";
        // Qt flips a checkable action before it emits triggered, so isChecked already holds the
        // wanted state. The state is read from the main-menu item, and the area is shown if that
        // item does not exist.
        const QAction* item = Action(QString::fromLatin1(name));
        ToggleArea(command, item == nullptr || item->isChecked());
        break;
    }
    case TCommand::LogCopySelect:
        SkiffMessenger1->CopySelectedToClipboard();
        break;
    case TCommand::LogCopyAll:
        SkiffMessenger1->CopyAllToClipboard();
        break;
    case TCommand::LogClear:
        SkiffMessenger1->Clear();
        break;
    case TCommand::RemoteFileReName: RemoteFileReNameClick(); break;
    case TCommand::RemoteFileDelete: RemoteFileDeleteClick(); break;
    case TCommand::RemoteFileMove: RemoteFileMoveClick(); break;
    case TCommand::RemoteFileCreateDirectory: RemoteFileCreateDirectoryClick(); break;
    case TCommand::RemoteFileProperty: RemoteFilePropertyClick(); break;
    case TCommand::RemoteFileExecute: RemoteFileExecuteClick(); break;
    case TCommand::RemoteFileViewDirectory: RemoteFileViewDirectoryClick(); break;
    case TCommand::RemoteFileSelectAll: mmiRemoteFileSelectAllClick(); break;
    case TCommand::RemoteFileNotSelect: mmiRemoteFileNotSelectClick(); break;
    case TCommand::RemoteFileSortColumn: RemoteFileSortNameClick(tag); break;
    case TCommand::RemoteFileSortDirection: RemoteFileSortUpClick(tag); break;
    case TCommand::RemoteFileShowColumn: RemoteFileShowColumnsSizeClick(tag); break;
    case TCommand::LocalFileCut: LocalFileCutClick(); break;
    case TCommand::LocalFileCopy: LocalFileCopyClick(); break;
    case TCommand::LocalFilePast: LocalFilePastClick(); break;
    // True sends the files to the recycle bin.
    case TCommand::LocalFileDelete: DeleteLocalFiles(true); break;
    case TCommand::LocalFileReName: LocalFileReNameClick(); break;
    case TCommand::LocalFileCreateDirectory: LocalFileCreateDirectoryClick(); break;
    case TCommand::LocalFileExecute: LocalFileExecuteClick(); break;
    case TCommand::LocalFileProperty: LocalFilePropertyClick(); break;
    case TCommand::LocalFileViewDirectory: LocalFileViewDirectoryClick(); break;
    case TCommand::LocalFileNotSelect: mmiLocalFileNotSelectClick(); break;
    // Passes the opposite of the list's present option, not the item's tick: with soShowHidden off
    // the argument is true, and the next call turns it off again.
    case TCommand::LocalFileShowAllFile: LocalFileShowAllFileClick((JamShellList1->ShowOptions() & soShowHidden) == 0); break;
    case TCommand::LocalFileSortColumn: LocalFileSortColumnClick(tag); break;
    case TCommand::LocalFileSortDirection: LocalFileSortUpClick(tag); break;
    case TCommand::TransferSelectQueue: popTransferSelectQueueClick(); break;
    case TCommand::ModifySelectQueue: popModifySelectQueueClick(); break;
    case TCommand::DeleteSelectQueue: popDeleteSelectQueueClick(); break;
    case TCommand::DeleteAllQueue: popClearAllQueueClick(); break;
    case TCommand::LoadQueue: popLoadQueueClick(); break;
    case TCommand::SaveQueue: popSaveQueueClick(); break;
    default:
        break; // None: a submenu head or drop-down button runs nothing
    }
}

} // namespace lb
