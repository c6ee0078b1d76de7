// TMainForm: the main window. It lays out the two panes, the log, the queue
// and the status bar, restores and saves [Load], and wires the commands and
// the client's events to the features; the features hold the logic.
#pragma once

#include "app/session/Connection.h"
#include "app/settings/LoadSettings.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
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
class TJamShellCombo;
class TJamShellLink;
class TJamShellList;
class TSkiff;
class TSkiffListView;
class TSkiffMessenger;

// The window's posted message that runs the update check after a login.
inline constexpr int WM_CHECKUPDATE = 0x0400 + 102;

// What is running: the values other windows test.
enum class TRunMode : uint8_t { Idle = 0, Rename = 1, Delete = 2, Move = 3, Upload = 4, Download = 5, Queue = 6 };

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
    QComboBox* RemoteFileDirectory = nullptr;
    QTreeView* ListViewSend = nullptr;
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

    // ---- State other windows read ----
    TRunMode RunMode = TRunMode::Idle;
    bool StopTransfer = false;
    bool StopDelete = false;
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

    // A run calls this when it has unwound: a close or a queue reset that
    // waited for it happens now.
    void RunEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateComponents();
    void CreateLocalPane();
    void CreateRemotePane();
    void CreateStatusBar();
    void ApplyLoadSettings(const TLoadSettings& settings);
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

    QSize FScreenSize;
    bool FWideScreen = true;
    int FFace = 2;
    bool FShown = false;
    bool FCloseWhenIdle = false;
    bool FClearQueueWhenIdle = false;
    uint64_t FConnectionSerial = 0;
};

// The one main window (set while it exists).
TMainForm* MainForm();

} // namespace lb
