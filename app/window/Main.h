// TMainForm: the main window. It lays out the two panes, the log, the queue
// and the status bar, restores and saves [Load], and wires the commands and
// the client's events to the features; the features hold the logic.
#pragma once

#include "app/session/Connection.h"
#include "app/transfer/RunState.h"
#include "app/settings/LoadSettings.h"
#include "app/window/CommandEnabling.h"
#include "app/window/Commands.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QFrame;
class QLabel;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;

namespace lb {

class TIniFile;
class TLocalDirForm;
class TOverDialog;
struct TTransferContext;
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

// The window's posted message that runs the update check after a login.
inline constexpr int WM_CHECKUPDATE = 0x0400 + 102;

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
    void RefreshRemoteList(bool force);
    void AddRemoteDirHistory(const QString& folder);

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
    void ApplyLoadSettings(const TLoadSettings& settings);
    TConnectSettings CurrentConnectSettings() const;
    void ApplyProxySettings();
    void Skiff1FtpInfo(int info, const std::string& addInfo);
    void Skiff1FtpNeedInfo(int need, std::string& value);
    void TransferStarted(const std::string& addInfo);
    void StartProgressTimer();
    void TransferFinished();
    void Timer1Timer();
    bool AskConfirm(const std::string& question);
    void BindClient();
    void Skiff1LoggedIn();
    void Skiff1FtpQuit();
    void Skiff1DirectoryChanged();
    void ResetAfterConnectionEnd();
    void ShowRemoteHistory();
    void SaveLoadSection();
    void DropConnection();
    void UpdateCaption(const QString& caption);
    void ApplicationHint(const QString& hint);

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
    bool FCloseWhenIdle = false;
    bool FCanPasteLocal = false;
    bool FClearQueueWhenIdle = false;
    uint64_t FConnectionSerial = 0;
};

// The one main window (set while it exists).
TMainForm* MainForm();

} // namespace lb
