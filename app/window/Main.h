// TMainForm: the main window. It lays out the two panes, the log, the queue
// and the status bar, restores and saves [Load], and wires the commands and
// the client's events to the features; the features hold the logic.
#pragma once

#include "app/session/Connection.h"
#include "app/session/QuickConnectHistory.h"
#include "app/session/StartFolder.h"
#include "app/transfer/RenameTarget.h"
#include "app/transfer/RunState.h"
#include "app/transfer/TransferContext.h"
#include "remoteviews/FtpListViewDrag.h"
#include "app/settings/LoadSettings.h"
#include "app/window/CommandEnabling.h"
#include "app/window/Commands.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QFrame;
class QLabel;
class QMimeData;
class QDialog;
class QPushButton;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;

namespace lb {

class TIniFile;
class TLocalDirForm;
class TOverDialog;
class TRemoteDirForm;
class TSetForm;
class TSiteForm;
class TUpdateProbe;
class TQueueModel;
class TSkinCenterComboBox;
class TbsSkinQueueListView;
class TJamShellCombo;
class TJamShellLink;
class TJamShellList;
class TSkiff;
class TSkiffListView;
class TSkiffMessenger;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // screenSize: the screen the window is laid out for (tests pass one;
    // empty takes the primary screen's).
    explicit TMainForm(QWidget* parent = nullptr, QSize screenSize = QSize());
    ~TMainForm() override;

    // ---- Components other parts name ----
    TSkiff* Skiff1 = nullptr;
    TSkiffListView* SkiffListView1 = nullptr;
    TSkiffMessenger* SkiffMessenger1 = nullptr;
    TJamShellList* JamShellList1 = nullptr;
    TJamShellCombo* JamShellCombo1 = nullptr;
    TJamShellLink* JamShellLink1 = nullptr;
    TSkinCenterComboBox* RemoteFileDirectory = nullptr;
    TbsSkinQueueListView* ListViewSend = nullptr;
    TQueueModel* QueueModel = nullptr;
    QWidget* LocalFileSkinPanel = nullptr;
    QWidget* RemotePanel = nullptr;
    QWidget* LocalFileToolPanel = nullptr;
    QWidget* RemoteFileToolPanel = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* SkiffMsgPanel = nullptr;
    QWidget* QueuePanel = nullptr;
    QSplitter* bsSkinSplitter1 = nullptr; // local | remote
    QSplitter* bsSkinSplitter2 = nullptr; // remote list / log
    QSplitter* bsSkinSplitter3 = nullptr; // upper part / queue
    QFrame* LocalFileLine = nullptr;
    QFrame* RemoteFileLine = nullptr;
    QToolBar* bsSkinToolBar1 = nullptr;
    QToolBar* bsSkinToolBar2 = nullptr;
    QToolButton* LocalFileToolGoUp = nullptr;
    QToolButton* RemoteFileToolGoUp = nullptr;
    QStatusBar* bsSkinStatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr;
    QProgressBar* ProgressStatusPanel = nullptr;
    QLabel* SpeedStatusPanel = nullptr;
    QTimer* Timer1 = nullptr;   // progress, 250 ms
    QTimer* TimerEx1 = nullptr; // command enabling, 380 ms
    QSystemTrayIcon* bsTrayIcon1 = nullptr;

    // ---- Windows made at start-up, living as long as this one ----
    TOverDialog* OverDialog = nullptr;
    TRemoteDirForm* RemoteDirForm = nullptr;
    TSiteForm* SiteForm = nullptr;
    TLocalDirForm* LocalDirForm = nullptr;
    TSetForm* SetForm = nullptr;

    // ---- State other windows read ----
    // The run in progress, its stop flags and the file-exists answer.
    TRunState RunState;
    bool SimpleLanguage = true;
    std::unique_ptr<TIniFile> IniFile;
    TRemoteDirHistory RemoteDirHistory;
    TStartFolder StartFolder;
    // A folder typed in the remote folder field, sought part by part.
    TFolderSeek TypedFolder;
    TConnectSettings ConnectSettings;

    // The message box of every window, in the current script's sense: the
    // text as given (callers pick the script), caption by script.
    int ShowMessage(const QString& simplified, const QString& traditional, int type, int buttons);
    QString Text(const QString& simplified, const QString& traditional) const { return SimpleLanguage ? simplified : traditional; }

    // ---- Connecting ----
    // Refused (false) while a run is on or the client is busy.
    bool ConnectToSite(const TConnectRequest& request);
    bool CanStartCommand() const;
    void SiteManageClick();
    void QuickConnectClick();
    void PastUrlClick();
    void SetupClick();
    void CheckUpdateClick();
    void SupportClick();
    void UserHelpClick();
    void AboutClick();
    // The quiet check a login starts: the update window only when a newer
    // signed version is offered.
    void AutomaticUpdateCheck();
    QString UpdateServer() const;
    void ReconnectClick();
    void DisconnectClick();
    void CopyUrlClick();
    // F9: hides the window behind the tray icon (minimises it where the
    // desktop has no tray); a click on the icon or its menu brings it back.
    void MinToTrayClick();
    void RestoreFromTray();
    void RefreshRemoteList(bool force);
    void AddRemoteDirHistory(const std::string& folder);
    // Whether a text of the folder field names the current folder: as the
    // field shows it, or spelled the way this server spells names.
    bool NamesCurrentFolder(const QString& text) const;

    // ---- Language and skin ----
    void SetInterfaceLanguage(bool simplified);
    void SetFace(int face);
    int Face() const { return FFace; }
    bool WideScreen() const { return FWideScreen; }

    // Runs after a login, about six seconds later (the update check).
    std::function<void()> OnCheckUpdate;
    // Counts connections, so a delayed step of an earlier one does nothing.
    uint64_t ConnectionSerial() const { return FConnectionSerial; }

    // The state [Load] keeps, as the window shows it now.
    TLoadSettings CurrentLoadSettings() const;
    TPanelSizes CurrentPanelSizes() const;
    void ApplyPanelSizes(const TPanelSizes& sizes);

    // ---- Commands ----
    // Runs a command as its menu item, tool button or key does.
    void RunCommand(TCommand command, int tag = 0);
    // The menu item, popup item or tool button of that component name.
    QAction* Action(const QString& name) const { return FActions.value(name); }
    QMenu* Popup(TPopup popup) const { return FPopups.value(static_cast<int>(popup)); }
    // The state the enabling reads, and one enabling tick.
    TCommandSnapshot Snapshot() const;
    void TimerEx1Timer();
    // Where a shared key goes now.
    TFocus FocusedControl() const;

    // ---- Pane commands, queue window, drag and drop ----
    // The desktop's opener of a downloaded document (tests replace it).
    std::function<bool(const QString& localPath)> OpenDocument;
    // Remote pane.
    void SkiffListView1DblClick();
    bool SkiffListView1KeyDown(int key, Qt::KeyboardModifiers modifiers); // true: consumed
    void RemoteFileDirectoryEnterKey(const QString& text);
    void RemoteFileShowColumnsSizeClick(int tag);
    void RemoteFileSortNameClick(int tag);
    void RemoteFileSortUpClick(int tag);
    void mmiRemoteFileSelectAllClick();
    void mmiRemoteFileNotSelectClick();
    void RemoteFileReNameClick();
    void RemoteFileDeleteClick();
    void RemoteFileMoveClick();
    void RemoteFileCreateDirectoryClick();
    void RemoteFilePropertyClick();
    void RemoteFileExecuteClick();
    void RemoteFileViewDirectoryClick();
    std::vector<std::string> GetSelectedEntryInfos() const;
    // True for an acceptable new name; otherwise shows the bad-name error.
    bool CheckFileName(const QString& name);
    // Before the client renames an entry onto its target: asks the user
    // when the name may be there; true when the rename may go on.
    bool MayRenameOntoTarget();
    // Moves the entries into `folder` once its names are known (nothing
    // when the connection ended meanwhile); false when the window went
    // with its client.
    bool MoveRemoteEntries(const std::vector<std::string>& names, const std::string& folder);
    // The names the entries of the running rename or move command went to,
    // in their folder; a new command starts without them.
    std::optional<TRenameTargets> RenameTargetNames;
    // Asks for a new folder's name; empty when cancelled, empty or refused.
    QString AskNewFolderName(const QString& simplifiedCaption, const QString& traditionalCaption);
    // Local pane.
    bool CanPasteLocal() const;
    void LocalFileCutClick();
    void LocalFileCopyClick();
    void LocalFilePastClick();
    void DeleteLocalFiles(bool useRecycleBin);
    void LocalFileReNameClick();
    void LocalFileCreateDirectoryClick();
    void LocalFileExecuteClick();
    void LocalFilePropertyClick();
    void LocalFileViewDirectoryClick();
    void mmiLocalFileNotSelectClick();
    void LocalFileShowAllFileClick(bool checked);
    void LocalFileSortUpClick(int tag);
    void LocalFileSortColumnClick(int column);
    bool JamShellList1KeyDown(int key, Qt::KeyboardModifiers modifiers); // true: consumed
    // Queue window.
    void popTransferSelectQueueClick();
    void popDeleteSelectQueueClick();
    void popClearAllQueueClick();
    void popModifySelectQueueClick();
    void popSaveQueueClick();
    void popLoadQueueClick();
    // Reorders by a drop of the dragged row onto the row under y; refused
    // while a run is on.
    bool ListViewSendDragDrop(int y);
    // One drag-over step at y: scrolls near an edge, marks the row under y.
    void ListViewSendDragOver(int y);
    // Drag and drop of the remote list.
    void SkiffListView1BeginDrag();
    void JamShellList1DragDownLoad(const QString& path);
    bool DragDropFilesEx1DragEnter(const QMimeData* data);
    int DragDropFilesEx1DragOver(const QPoint& listPoint, bool ownDrag);
    void DragDropFilesEx1Drop(const QMimeData* data, bool ownDrag);
    void DragDropFilesEx1DragLeave();
    void ClearDropHighlight();
    // Runs an outgoing drag of remote rows (tests replace it; the default
    // runs QDrag).
    std::function<void(QMimeData* data)> RunRemoteDrag;
    // ---- Transfers ----
    // What a transfer run of this window works with.
    TTransferContext TransferContext();
    void LocalFileUpLoadClick();
    void LocalFileAddQueueClick();
    void RemoteFileDownLoadClick();
    void RemoteFileAddQueueClick();
    void RemoteFileToolStopClick();
    void TransferAllQueueClick();
    // Selected local paths, in row order.
    std::vector<std::string> SelectedLocalPaths() const;

    // A run calls this when it has unwound: a close or a queue reset that
    // waited for it happens now.
    void RunEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ReportConfigTrouble();
    // The program's own files (MainOwnFiles.cpp): a failed write told with
    // the file's name and the system's reason, once per file and reason;
    // what was done to or refused of the program's folders, once.
    void OwnFileNotWritten(const QString& fileName, int error);
    void ReportOwnFileNotices();
    void StoreQuickConnectLogin();
    void CreateMenus();
    void CreateToolBars();
    void CreateRoutedKeys();
    QMenu* BuildMenu(const TMenuDef& menu, QWidget* parent, std::vector<QAction*>* items);
    QAction* BuildItem(const TMenuItemDef& item, QMenu* menu, std::vector<QAction*>* items);
    void ShowPopup(TPopup popup, const QPoint& globalPos);
    void ApplyPopupEnabling(TPopup popup);
    void ApplyLanguageTexts();
    void LanguageMenuClick(bool simplified);
    void ToggleArea(TCommand area, bool shown);
    void SetLocalViewStyle(int style);
    void SetRemoteViewStyle(int style);
    void CreateComponents();
    void CreateLocalPane();
    void CreateRemotePane();
    void CreateStatusBar();
    void CreateTrayIcon();
    void ApplyTrayTexts();
    void ApplyLoadSettings(const TLoadSettings& settings);
    // Loads the current face for this screen class and applies it.
    void ShowSkin();
    TConnectSettings CurrentConnectSettings() const;
    void ApplyProxySettings();
    void Skiff1FtpInfo(int info, const std::string& addInfo);
    void Skiff1FtpNeedInfo(int need, std::string& value);
    void TransferStarted(const std::string& addInfo);
    void StartProgressTimer();
    void TransferFinished();
    void ShowProgressPanels(bool shown);
    void Timer1Timer();
    bool AskConfirm(const std::string& question);
    void BindClient();
    void Skiff1LoggedIn();
    void Skiff1FtpQuit();
    void Skiff1DirectoryChanged();
    // The listing of where a login landed shows how the server spells
    // names: a refused start folder is tried once more, spelt that way.
    void Skiff1ListingDone();
    void TakeStartFolderStep(TStartFolder::TStep step, const std::string& folder);
    void ResetAfterConnectionEnd();
    void ShowRemoteHistory();
    void SaveLoadSection();
    void DropConnection();
    // Connects with what the client holds now, as a new connection.
    void StartConnection();
    void UpdateCaption(const QString& caption);
    void ApplicationHint(const QString& hint);

    // ---- Pane commands, queue window, drag and drop (private) ----
    void CreatePaneCommands();
    void ReleasePaneCommands();
    std::vector<std::pair<int, int>> FPaneListeners; // client notify code, slot
    bool RemoteListActive() const;
    // Full paths of the selected local rows, in row order.
    QStringList SelectedLocalItems() const;
    // Shows the folder in the local list; false, the list staying where it
    // was, when the list cannot open it (not an absolute path, no folder,
    // not readable).
    bool OpenLocalFolder(const QString& path);
    // Connected, not busy and no run going: a command may use the client.
    bool ClientReady() const;
    bool WaitClient();
    // Ticks the item at `checked` among `names` and unticks the others.
    void TickItems(std::initializer_list<const char*> names, int checked);
    // A folder picker's size and texts in the interface language.
    void PreparePicker(QDialog& picker, QPushButton* ok, QPushButton* cancel, const QString& simplifiedCaption,
                       const QString& traditionalCaption);
    void ApplyRemotePopupTicks();
    void ApplyLocalPopupTicks();
    void ProcessDroppedFiles(QStringList paths, std::string targetName, uint64_t serial);
    void ProcessDroppedMove(std::vector<std::string> names, std::string targetName, uint64_t serial);
    void DragDownload(TRemoteDragData payload, QString localDir);
    qint64 LastScrollTick = 0;
    bool RemoteDragActive = false;
    TRemoteDragData RemoteDragPayload;

    QMenu* FTrayMenu = nullptr;
    QAction* FTrayRestore = nullptr;
    QAction* FTrayExit = nullptr;
    QHash<QString, QAction*> FActions;
    std::vector<QAction*> FBarActions;
    QHash<int, QMenu*> FPopups;
    QHash<int, std::vector<QAction*>> FPopupItems;
    TUpdateProbe* FUpdateProbe = nullptr;
    std::optional<int64_t> FTransferTotal;
    QElapsedTimer FTransferClock;
    QSize FScreenSize;
    bool FWideScreen = true;
    int FFace = 2;
    bool FShown = false;
    QString FDamagedConfig; // where a damaged Config.ini was put, until the user is told
    QString FUnreadableConfig; // why Config.ini could not be read, until the user is told
    QSet<QString> FToldNotWritten; // "file\nerror" of each failed write told
    QStringList FPendingNotices; // failed writes told once the window is there
    std::optional<TPendingQuickConnect> FQuickConnectLogin; // stored when this connection logs in
    uint64_t FQuickConnectSerial = 0;
    bool FCloseWhenIdle = false;
    bool FCanPasteLocal = false;
    bool FClearQueueWhenIdle = false;
    uint64_t FConnectionSerial = 0;
};

// The one main window (set while it exists).
TMainForm* MainForm();

} // namespace lb
