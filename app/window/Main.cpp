#include "app/window/Main.h"

#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "app/dialogs/RemoteDirForm.h"
#include "app/lang/LocalWords.h"
#include "app/lang/MessageWords.h"
#include "app/queue/QueueModel.h"
#include "app/settings/DamagedConfig.h"
#include "app/sites/SiteManage.h"
#include "app/window/LocalWordsLanguage.h"

#include "engine/Ftp.h"
#include "engine/FtpCache.h"
#include "engine/FtpNameCodec.h"
#include "localviews/ShellCombo.h"
#include "localviews/ShellLink.h"
#include "localviews/ShellList.h"
#include "platform/Application.h"
#include "platform/IniFile.h"
#include "platform/InterfaceScript.h"
#include "platform/MessageBox.h"
#include "platform/FolderNotices.h"
#include "platform/ProgramFolders.h"
#include "platform/shell/ShellNamespace.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpMsg.h"
#include "remoteviews/FtpTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace lb {

namespace {

TMainForm* TheMainForm = nullptr;

const QString ProgramTitle = QStringLiteral("Lanternbay");
const QString WelcomeSimplified = QStringLiteral("欢迎您使用Lanternbay");
const QString WelcomeTraditional = QStringLiteral("歡迎您使用Lanternbay");

// The Part's delays after a login and before the update check.
constexpr int LoginSettleMs = 3000;
constexpr int UpdateCheckDelayMs = 3000;

// The status bar's panels during a transfer.
constexpr int MinimumGaugeWidth = 40;
constexpr int MinimumSpeedPanelWidth = 138;

// Which [Load] switch shows which remote column, in the order they apply.
constexpr std::pair<bool TLoadSettings::*, TFtpFileInfo> RemoteColumnSwitches[] = {
    {&TLoadSettings::ShowSize, ffSize},           {&TLoadSettings::ShowType, ffType},
    {&TLoadSettings::ShowDate, ffModified},       {&TLoadSettings::ShowAttrib, ffAttributes},
    {&TLoadSettings::ShowDescription, ffDescription}, {&TLoadSettings::ShowOwner, ffOwner}};

QSize PrimaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize(1024, 768);
}

QWidget* Column(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

QFrame* Line(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

QToolButton* GoUpButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(Qt::UpArrow);
    button->setAutoRaise(true);
    return button;
}

// A tool panel: the combo fills the row, the go-up button sits at its right.
QWidget* ToolPanel(QWidget* parent, const char* name, QWidget* combo, QToolButton* goUp)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedHeight(38);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(3, 0, 5, 0);
    layout->setSpacing(3);
    combo->setParent(panel);
    goUp->setParent(panel);
    layout->addWidget(combo, 1);
    layout->addWidget(goUp);
    return panel;
}

QToolBar* ToolBar(QWidget* parent, const char* name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFixedHeight(25);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    return bar;
}

} // namespace

TMainForm* MainForm() { return TheMainForm; }

TMainForm::TMainForm(QWidget* parent, QSize screenSize)
    : QMainWindow(parent)
    , FScreenSize(screenSize.isValid() ? screenSize : PrimaryScreenSize())
{
    TheMainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ProgramTitle);
    setMinimumSize(750, 480);
    resize(786, 500);
    FWideScreen = IsWideScreen(FScreenSize.width());
    TIniFile::SetWriteFailureHandler([this](const QString& fileName, int error) { OwnFileNotWritten(fileName, error); });
    IniFile = std::make_unique<TIniFile>(ProgramFolder() + QStringLiteral("/Config.ini"), true);
    // Before anything reads or writes a setting: a damaged file goes aside
    // and every setting starts from its default.
    FDamagedConfig = IniFile->SetAsideIfDamaged();
    // One the system will not let us read is left as it is: every setting
    // starts from its default and no write goes to it.
    FUnreadableConfig = IniFile->ReadError();
    // The skin goes on before the first widget is made: applied to widgets
    // that already exist, its font did not reach them until it was chosen
    // again. Another stored face leaves the design skin (the first one).
    const TLoadSettings loadSettings = ReadLoadSettings(*IniFile, FScreenSize.width());
    FFace = loadSettings.Face == 2 ? 2 : 1;
    ShowSkin();
    CreateComponents();
    CreateMenus();
    CreateToolBars();
    CreateRoutedKeys();
    BindClient();
    CreatePaneCommands();
    OnCheckUpdate = [this] { AutomaticUpdateCheck(); };
    ApplyLoadSettings(loadSettings);
}

TMainForm::~TMainForm()
{
    // The client's events must not reach a window being torn down.
    Skiff1->OnLoggedIn = nullptr;
    Skiff1->OnFtpInfo = nullptr;
    Skiff1->OnFtpNeedInfo = nullptr;
    Skiff1->OnFtpQuit = nullptr;
    Skiff1->OnDirectoryChanged = nullptr;
    ReleasePaneCommands();
    Skiff1->OnIndexFileReceived = nullptr;
    if (TheMainForm == this) {
        TheMainForm = nullptr;
        TIniFile::SetWriteFailureHandler({});
    }
}

void TMainForm::CreateComponents()
{
    Skiff1 = new TSkiff(this);
    Skiff1->setObjectName(QStringLiteral("Skiff1"));
    Skiff1->SetAsynchronous(true);
    Skiff1->Passive = true;
    Skiff1->SetNoopInterval(30);
    Skiff1->Username = "anonymous";
    Skiff1->Retries = 3;
    Skiff1->RetryInterval = 15;
    Skiff1->ServerType = ftpstAutoDetect;
    Skiff1->Cache = true;
    Skiff1->CacheExpire = 7;
    Skiff1->TransferMode = BinaryTransfer;
    Skiff1->ProxyType = proxyNone;
    Skiff1->ProxyPort = 21;
    Skiff1->Port = 21;
    Skiff1->TimeOut = 20;

    Timer1 = new QTimer(this);
    Timer1->setInterval(250);
    TimerEx1 = new QTimer(this);
    TimerEx1->setInterval(380);
    connect(TimerEx1, &QTimer::timeout, this, &TMainForm::TimerEx1Timer);
    // Whether files can be pasted is learnt when the clipboard changes, not
    // by opening it on every enabling tick.
    const auto clipboardChanged = [this] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        FCanPasteLocal = data != nullptr && data->hasUrls();
    };
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();

    bsSkinSplitter1 = new QSplitter(Qt::Horizontal, this);
    bsSkinSplitter1->setObjectName(QStringLiteral("bsSkinSplitter1"));
    bsSkinSplitter1->setHandleWidth(10);
    bsSkinSplitter1->setChildrenCollapsible(false);
    setCentralWidget(bsSkinSplitter1);
    CreateLocalPane();
    CreateRemotePane();
    bsSkinSplitter1->setStretchFactor(0, 0);
    bsSkinSplitter1->setStretchFactor(1, 1);

    CreateTrayIcon();
}

void TMainForm::CreateLocalPane()
{
    LocalFileSkinPanel = Column(bsSkinSplitter1, "LocalFileSkinPanel");
    auto* layout = static_cast<QVBoxLayout*>(LocalFileSkinPanel->layout());
    bsSkinToolBar1 = ToolBar(LocalFileSkinPanel, "bsSkinToolBar1");
    JamShellLink1 = new TJamShellLink(this);
    JamShellCombo1 = new TJamShellCombo(LocalFileSkinPanel);
    JamShellCombo1->setObjectName(QStringLiteral("JamShellCombo1"));
    JamShellCombo1->SetShellLink(JamShellLink1);
    JamShellCombo1->SetEditable(true);
    // The field shows where the list is as a full path, which can be edited.
    JamShellCombo1->ShowFullPath = true;
    LocalFileToolGoUp = GoUpButton(LocalFileSkinPanel, "LocalFileToolGoUp");
    LocalFileToolPanel = ToolPanel(LocalFileSkinPanel, "LocalFileToolPanel", JamShellCombo1, LocalFileToolGoUp);
    LocalFileLine = Line(LocalFileSkinPanel, "LocalFileLine");
    JamShellList1 = new TJamShellList(LocalFileSkinPanel);
    JamShellList1->setObjectName(QStringLiteral("JamShellList1"));
    JamShellList1->SetShellLink(JamShellLink1);
    JamShellList1->SetFilter(QStringLiteral("*"));
    JamShellList1->OleDragDrop = true;
    JamShellList1->ShellContextMenu = false;
    JamShellList1->SetSortAscending(false);
    JamShellList1->SetShowOptions(soShowNethood | soShowRecycleBin | soShowErrorMessages | soShowFiles);
    layout->addWidget(bsSkinToolBar1);
    layout->addWidget(LocalFileToolPanel);
    layout->addWidget(LocalFileLine);
    layout->addWidget(JamShellList1, 1);
}

void TMainForm::CreateRemotePane()
{
    RemotePanel = Column(bsSkinSplitter1, "RemotePanel");
    auto* layout = static_cast<QVBoxLayout*>(RemotePanel->layout());
    bsSkinToolBar2 = ToolBar(RemotePanel, "bsSkinToolBar2");
    RemoteFileDirectory = new TSkinCenterComboBox(RemotePanel);
    RemoteFileDirectory->setObjectName(QStringLiteral("RemoteFileDirectory"));
    RemoteFileToolGoUp = GoUpButton(RemotePanel, "RemoteFileToolGoUp");
    RemoteFileToolPanel = ToolPanel(RemotePanel, "RemoteFileToolPanel", RemoteFileDirectory, RemoteFileToolGoUp);
    RemoteFileLine = Line(RemotePanel, "RemoteFileLine");

    bsSkinSplitter3 = new QSplitter(Qt::Vertical, RemotePanel);
    bsSkinSplitter3->setObjectName(QStringLiteral("bsSkinSplitter3"));
    bsSkinSplitter3->setChildrenCollapsible(false);
    Panel2 = Column(bsSkinSplitter3, "Panel2");
    bsSkinSplitter2 = new QSplitter(Qt::Vertical, Panel2);
    bsSkinSplitter2->setObjectName(QStringLiteral("bsSkinSplitter2"));
    bsSkinSplitter2->setChildrenCollapsible(false);
    Panel2->layout()->addWidget(bsSkinSplitter2);
    SkiffListView1 = new TSkiffListView(bsSkinSplitter2);
    SkiffListView1->setObjectName(QStringLiteral("SkiffListView1"));
    SkiffListView1->SetClient(Skiff1);
    SkiffListView1->SetViewStyle(vsReport);
    SkiffListView1->SetMultiSelect(true);
    SkiffListView1->SetWebStyle(false);
    SkiffListView1->SetAccept(false);
    SkiffMsgPanel = Column(bsSkinSplitter2, "SkiffMsgPanel");
    SkiffMessenger1 = new TSkiffMessenger(SkiffMsgPanel);
    SkiffMessenger1->setObjectName(QStringLiteral("SkiffMessenger1"));
    SkiffMessenger1->SetClient(Skiff1);
    SkiffMsgPanel->layout()->addWidget(SkiffMessenger1);
    bsSkinSplitter2->setStretchFactor(0, 1);
    bsSkinSplitter2->setStretchFactor(1, 0);

    QueuePanel = Column(bsSkinSplitter3, "QueuePanel");
    QueueModel = new TQueueModel(this);
    QueueModel->SetClient(Skiff1);
    ListViewSend = new TbsSkinQueueListView(QueuePanel);
    ListViewSend->setObjectName(QStringLiteral("ListViewSend"));
    ListViewSend->setModel(QueueModel);
    QueuePanel->layout()->addWidget(ListViewSend);
    bsSkinSplitter3->setStretchFactor(0, 1);
    bsSkinSplitter3->setStretchFactor(1, 0);

    layout->addWidget(bsSkinToolBar2);
    layout->addWidget(RemoteFileToolPanel);
    layout->addWidget(RemoteFileLine);
    layout->addWidget(bsSkinSplitter3, 1);
    CreateStatusBar();
    layout->addWidget(bsSkinStatusBar1);
}

void TMainForm::CreateStatusBar()
{
    bsSkinStatusBar1 = new QStatusBar(RemotePanel);
    bsSkinStatusBar1->setObjectName(QStringLiteral("bsSkinStatusBar1"));
    bsSkinStatusBar1->setFixedHeight(21);
    bsSkinStatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(bsSkinStatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setTextFormat(Qt::PlainText);
    ProgressStatusPanel = new QProgressBar(bsSkinStatusBar1);
    ProgressStatusPanel->setObjectName(QStringLiteral("ProgressStatusPanel"));
    ProgressStatusPanel->setMinimumWidth(MinimumGaugeWidth);
    ProgressStatusPanel->setTextVisible(false);
    ProgressStatusPanel->hide();
    // At least its design width, and never narrower than its text (a label
    // that does not wrap asks the layout for its whole text).
    SpeedStatusPanel = new QLabel(bsSkinStatusBar1);
    SpeedStatusPanel->setObjectName(QStringLiteral("SpeedStatusPanel"));
    SpeedStatusPanel->setMinimumWidth(MinimumSpeedPanelWidth);
    SpeedStatusPanel->setAlignment(Qt::AlignCenter);
    SpeedStatusPanel->setTextFormat(Qt::PlainText);
    SpeedStatusPanel->hide();
    // The status panel and the gauge both stretch: while the gauge is hidden
    // the status panel has the bar, during a transfer the status panel has a
    // fixed width and the gauge takes the rest (ShowProgressPanels).
    bsSkinStatusBar1->addWidget(StatusPanel, 1);
    bsSkinStatusBar1->addPermanentWidget(ProgressStatusPanel, 1);
    bsSkinStatusBar1->addPermanentWidget(SpeedStatusPanel);
}

void TMainForm::ApplyLoadSettings(const TLoadSettings& s)
{
    TJamShellShowOptions options = JamShellList1->ShowOptions();
    options = s.ShowLocalHideFile ? (options | soShowHidden) : (options & ~soShowHidden);
    JamShellList1->SetShowOptions(options);
    SetLocalViewStyle(s.LocalViewStyle);
    SetRemoteViewStyle(s.RemoteViewStyle);
    TFtpFileInfos set{ffName};
    for (const auto& [field, kind] : RemoteColumnSwitches)
        if (s.*field)
            set = set.With(kind);
    SkiffListView1->SetViewColumns(set);
    // The stored face went on before the widgets were made.
    TickItems({"mmiFace1", "mmiFace2"}, FFace - 1);
    SetInterfaceLanguage(s.SimpleLanguage);
    StatusPanel->setText(Text(WelcomeSimplified, WelcomeTraditional));
    if ((s.LocalPath.isEmpty() || !OpenLocalFolder(s.LocalPath)) && QDir(QStringLiteral("/")).exists())
        JamShellList1->SetPath(QStringLiteral("/"));
}

bool TMainForm::OpenLocalFolder(const QString& path)
{
    try {
        JamShellList1->SetPath(path);
        return true;
    } catch (const TShellError&) {
        return false;
    }
}

void TMainForm::BindClient()
{
    Skiff1->OnLoggedIn = [this](QObject*) { Skiff1LoggedIn(); };
    Skiff1->OnFtpInfo = [this](QObject*, FtpInfo info, const std::string& addInfo) { Skiff1FtpInfo(info, addInfo); };
    Skiff1->OnFtpNeedInfo = [this](QObject*, TSkiffInfoNeeded need, std::string& value) { Skiff1FtpNeedInfo(need, value); };
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Skiff1->OnFtpQuit = [this](QObject*) { Skiff1FtpQuit(); };
    Skiff1->OnDirectoryChanged = [this](QObject*) { Skiff1DirectoryChanged(); };
    // Descriptions read from an index file reach the list at once.
    Skiff1->OnIndexFileReceived = [this](QObject*) { SkiffListView1->LoadFromClient(); };
    connect(RemoteFileDirectory, &QComboBox::activated, this, [this](int index) {
        // The combo's items are the history's, entry by entry: the chosen
        // entry's own bytes, never a folder found again by its text.
        const std::string folder = RemoteDirHistory.Folder(index);
        if (!CanStartCommand() || !Skiff1->Connected || folder.empty())
            return;
        Skiff1->ChangeDirectory(folder);
    });
}

int TMainForm::ShowMessage(const QString& simplified, const QString& traditional, int type, int buttons)
{
    return MessageBox(this, Text(simplified, traditional), ProgramTitle, static_cast<TMsgType>(type),
                      static_cast<TMsgButtons>(buttons));
}

bool TMainForm::CanStartCommand() const { return !RunState.Running() && !Skiff1->Busy; }

bool TMainForm::ConnectToSite(const TConnectRequest& request)
{
    // A run walks the current connection; a new one would pull it away.
    if (!CanStartCommand())
        return false;
    if (Skiff1->Connected) {
        if (ShowMessage(QStringLiteral("   是否断开当前连接？"), QStringLiteral("   是否斷開當前連接？"), mtConfirmation, mbYesNo) != IDYES)
            return false;
        Skiff1->Quit();
    }
    DropConnection();
    if (!request.LocalDir.isEmpty() && request.LocalDir != JamShellList1->Path())
        OpenLocalFolder(request.LocalDir);
    ApplyProxySettings();
    ApplyConnectRequest(*Skiff1, request, CurrentConnectSettings());
    SkiffListView1->setFocus();
    StartConnection();
    return true;
}

void TMainForm::ReconnectClick()
{
    if (!CanStartCommand())
        return;
    const std::string folder = Skiff1->CurrentDirectory;
    const std::string server = Skiff1->Server;
    const std::string user = Skiff1->Username;
    const std::string password = Skiff1->Password;
    const uint16_t port = Skiff1->Port;
    DropConnection();
    SkiffMessenger1->AddMessage("Retrying...", mkStatus);
    Skiff1->SetServer(server);
    Skiff1->Username = user;
    Skiff1->Password = password;
    Skiff1->Port = port;
    Skiff1->InitialDirectory = folder;
    StartConnection();
}

void TMainForm::StartConnection()
{
    // How the last run ended is no news about this connection.
    ApplicationHint(QString());
    ++FConnectionSerial;
    Skiff1->Connect();
}

void TMainForm::DisconnectClick()
{
    if (!CanStartCommand())
        return;
    DropConnection();
    Skiff1->InitialDirectory.clear();
}

void TMainForm::DropConnection()
{
    // Disconnect closes the socket and reports the end once. Closing only
    // the socket of a logged-in connection would report nothing, and the
    // posted end must be handled now: arriving during the next login it
    // would end that one.
    if (!Skiff1->Connected && !Skiff1->Operating)
        return;
    Skiff1->Disconnect();
    ProcessMessages();
}

void TMainForm::CopyUrlClick()
{
    if (!Skiff1->Connected)
        return;
    bool withLogin = false;
    if (CurrentUrlHasLogin(*Skiff1))
        withLogin = ShowMessage(QStringLiteral("   您是否需要复制站点的用户名和密码？"),
                                QStringLiteral("   您是否需要複制站點的用戶名和密碼？"), mtConfirmation, mbYesNo) == IDYES;
    const std::vector<std::string> folders = SkiffListView1->GetSelectedFolders();
    const std::vector<std::string> files = SkiffListView1->GetSelectedFiles();
    const std::string selected = folders.size() == 1 && files.empty() ? folders.front() : std::string();
    const QString url = BuildCurrentUrl(*Skiff1, withLogin, selected);
    if (!url.isEmpty())
        QGuiApplication::clipboard()->setText(url);
}

void TMainForm::RefreshRemoteList(bool force)
{
    if (!Skiff1->Connected)
        return;
    const bool cache = Skiff1->Cache;
    if (force || Skiff1->Operation != opList) {
        SkiffMessenger1->Logging = true;
        Skiff1->Cache = false;
        Skiff1->List();
        QPointer<TSkiff> client(Skiff1);
        WaitWhile([client] { return client && client->Busy; });
    }
    Skiff1->Cache = cache;
}

void TMainForm::AddRemoteDirHistory(const std::string& folder)
{
    RemoteDirHistory.Add(folder, ShownPath(*Skiff1, folder));
    ShowRemoteHistory();
}

void TMainForm::ShowRemoteHistory()
{
    const QSignalBlocker blocker(RemoteFileDirectory);
    RemoteFileDirectory->clear();
    RemoteFileDirectory->addItems(RemoteDirHistory.Items());
    RemoteFileDirectory->setCurrentIndex(RemoteDirHistory.Items().isEmpty() ? -1 : 0);
    // With the signals blocked the combo does not copy the chosen item into
    // its field: the field is set here, so it always shows the current
    // folder (also over a path typed there earlier).
    RemoteFileDirectory->SetEditText(RemoteFileDirectory->Text());
}

void TMainForm::UpdateCaption(const QString& caption)
{
    setWindowTitle(caption);
    bsTrayIcon1->setToolTip(caption);
}

void TMainForm::Skiff1LoggedIn()
{
    StoreQuickConnectLogin();
    ClearCacheFolder();
    RemoteDirHistory.Clear();
    StartFolder.LoggedIn(*Skiff1);
    Skiff1->List();
    AddRemoteDirHistory(Skiff1->CurrentDirectory);
    UpdateCaption(ProgramTitle + QLatin1Char(' ') + (QStringLiteral("[") + QString::fromStdString(Skiff1->Server) + QStringLiteral("]")).toUpper());
    // No nested loop inside the client's event: the two pauses before the
    // update check are timers, and a newer connection cancels them.
    const uint64_t serial = FConnectionSerial;
    QPointer<TMainForm> self(this);
    QTimer::singleShot(LoginSettleMs, this, [self, serial] {
        if (!self || self->FConnectionSerial != serial)
            return;
        QTimer::singleShot(UpdateCheckDelayMs, self, [self, serial] {
            if (self && self->FConnectionSerial == serial && self->OnCheckUpdate)
                self->OnCheckUpdate();
        });
    });
}

void TMainForm::Skiff1FtpQuit()
{
    ClearCacheFolder();
    SkiffListView1->ClearRows();
    RemoteDirHistory.Clear();
    StartFolder.Clear();
    TypedFolder.Clear();
    ShowRemoteHistory();
    // The picker's folders belong to the connection that ended.
    if (RemoteDirForm != nullptr)
        RemoteDirForm->SkiffTreeView1->SiteInfo().Clear();
    UpdateCaption(ProgramTitle);
    if (RunState.Running()) {
        // The run stops at its next step, telling what the end cut off (not
        // taken for the user's stop); the queue is emptied once it has
        // unwound, never under it.
        RunState.ConnectionLost = true;
        FClearQueueWhenIdle = true;
        return;
    }
    ResetAfterConnectionEnd();
}

void TMainForm::ResetAfterConnectionEnd()
{
    FClearQueueWhenIdle = false;
    QueueModel->Clear();
}

void TMainForm::Skiff1DirectoryChanged()
{
    // A run lists the folders it walks itself.
    if (RunState.Running()) {
        RemoteFileDirectory->SetEditText(ShownPath(*Skiff1, Skiff1->CurrentDirectory));
        return;
    }
    // A folder sought part by part goes on to its next part unlisted.
    std::string next;
    const TStartFolder::TStep step = StartFolder.DirectoryChanged(*Skiff1, next);
    if (next.empty() && TypedFolder.Active())
        next = TypedFolder.Next(*Skiff1, Skiff1->LastCommandOk);
    if (!next.empty()) {
        Skiff1->ChangeDirectory(next);
        return;
    }
    Skiff1->List();
    AddRemoteDirHistory(Skiff1->CurrentDirectory);
    TakeStartFolderStep(step, {});
}

void TMainForm::Skiff1ListingDone()
{
    // Every listing the server cut is told, the folder view's and a run's.
    if (Skiff1->ListingCut) {
        const TScriptText& words = Skiff1->ListingUnreadable ? MessageWords::ListingUnreadable : MessageWords::ListingCut;
        SkiffMessenger1->AddMessage(
            words.In(SimpleLanguage).arg(ShownPath(*Skiff1, Skiff1->CurrentDirectory)).toStdString(), mkError);
    }
    std::string folder;
    TStartFolder::TStep step = StartFolder.ListingDone(*Skiff1, folder);
    // Nothing but the login's own listing runs between a login and this; a
    // client held all the same keeps its folder.
    if (step == TStartFolder::TStep::Enter && (RunState.Running() || Skiff1->Busy))
        step = TStartFolder::TStep::Tell;
    TakeStartFolderStep(step, folder);
}

void TMainForm::TakeStartFolderStep(TStartFolder::TStep step, const std::string& folder)
{
    if (step == TStartFolder::TStep::Enter)
        Skiff1->ChangeDirectory(folder);
    else if (step == TStartFolder::TStep::Tell)
        SkiffMessenger1->AddMessage(MessageWords::StartFolderRefused.In(SimpleLanguage).arg(StartFolder.Shown()).toStdString(),
                                    mkError);
}

void TMainForm::RunEnded()
{
    if (RunState.Running())
        return;
    if (FClearQueueWhenIdle)
        ResetAfterConnectionEnd();
    if (FCloseWhenIdle)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TMainForm::SetInterfaceLanguage(bool simplified)
{
    SimpleLanguage = simplified;
    SetInterfaceScript(simplified);
    ApplyLanguageTexts();
    ApplyTrayTexts();
    SetShellWords(LocalShellWords(simplified));
    JamShellCombo1->Retitle();
    JamShellList1->SetLanguage(simplified ? SLChina : SLChinaGB);
    SkiffListView1->SetLanguage(simplified ? TLanguage::China : TLanguage::ChinaGB);
    // A folder's type reads as in the local list.
    SkiffListView1->SetFolderTypeName(LocalWords::Folder.In(simplified));
    SkiffMessenger1->Language = simplified ? MLChina : MLChinaGB;
    // The menu that chose the script gave the status bar its welcome as it
    // closed, still in the script before.
    const QString shown = StatusPanel->text();
    if (shown == WelcomeSimplified || shown == WelcomeTraditional)
        StatusPanel->setText(Text(WelcomeSimplified, WelcomeTraditional));
}

void TMainForm::ShowSkin()
{
    TSkinData::Instance().Load(FFace, FWideScreen);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        TSkinData::Instance().ApplySkin(*application);
}

void TMainForm::SetFace(int face)
{
    if (face != 1 && face != 2)
        return;
    FFace = face;
    ShowSkin();
    WriteFace(*IniFile, face);
}

TLoadSettings TMainForm::CurrentLoadSettings() const
{
    TLoadSettings s;
    s.ShowLocalHideFile = (JamShellList1->ShowOptions() & soShowHidden) != 0;
    s.LocalViewStyle = JamShellList1->ViewStyle();
    s.RemoteViewStyle = SkiffListView1->ViewStyle();
    const TFtpFileInfos columns = SkiffListView1->ViewColumns();
    for (const auto& [field, kind] : RemoteColumnSwitches)
        s.*field = columns.Contains(kind);
    s.Face = FFace;
    s.SimpleLanguage = SimpleLanguage;
    s.LocalPath = JamShellList1->Path();
    return s;
}

TPanelSizes TMainForm::CurrentPanelSizes() const
{
    TPanelSizes sizes;
    sizes.LocalPanelWidth = bsSkinSplitter1->sizes().value(0);
    sizes.MessagePanelHeight = bsSkinSplitter2->sizes().value(1);
    sizes.QueuePanelHeight = bsSkinSplitter3->sizes().value(1);
    return sizes;
}

void TMainForm::ApplyPanelSizes(const TPanelSizes& sizes)
{
    // The other side of each splitter takes what is left; its stretch keeps
    // the restored panel at its size when the window is resized.
    const auto place = [](QSplitter* splitter, int first, int second) {
        const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
        const int rest = std::max(1, total - splitter->handleWidth() - (first >= 0 ? first : second));
        splitter->setSizes(first >= 0 ? QList<int>{first, rest} : QList<int>{rest, second});
    };
    place(bsSkinSplitter1, sizes.LocalPanelWidth, -1);
    place(bsSkinSplitter3, -1, sizes.QueuePanelHeight);
    place(bsSkinSplitter2, -1, sizes.MessagePanelHeight);
}

void TMainForm::SaveLoadSection() { WriteClosingState(*IniFile, CurrentLoadSettings(), CurrentPanelSizes()); }

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    TimerEx1->start();
    const TPanelSizes sizes = ShowPanelSizes(*IniFile, FScreenSize.width(), FScreenSize.height());
    // Sizes apply once the window has its real geometry.
    QTimer::singleShot(0, this, [this, sizes] {
        ApplyPanelSizes(sizes);
        JamShellList1->setFocus();
        // A damaged site store is reported once the window is there to
        // carry the message.
        if (SiteForm != nullptr)
            SiteForm->ReportDamagedStore(this, SimpleLanguage);
        ReportConfigTrouble();
    });
}

void TMainForm::ReportConfigTrouble()
{
    QString text;
    if (!FDamagedConfig.isEmpty())
        text = DamagedConfigText(FDamagedConfig, SimpleLanguage);
    // A folder of another user's is told once, with everything it means.
    else if (!FUnreadableConfig.isEmpty() && !NotedOtherOwner(QFileInfo(IniFile->FileName()).absolutePath())) {
        // The system's reason is asked again now that the interface's
        // language is in place, so the box does not mix in the start-up one.
        const QString reason = IniFile->ReadError();
        text = UnreadableConfigText(IniFile->FileName(), reason.isEmpty() ? FUnreadableConfig : reason, SimpleLanguage);
    }
    FDamagedConfig.clear();
    FUnreadableConfig.clear();
    if (!text.isEmpty())
        MessageBox(this, text, QStringLiteral("Lanternbay"), mtError, mbOK);
    ReportOwnFileNotices();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (RunState.Running()) {
        // Let the run see its stop flags and unwind first; it still uses
        // this window. RunEnded closes the window afterwards.
        RunState.StopTransfer = true;
        RunState.StopDelete = true;
        FCloseWhenIdle = true;
        DropConnection();
        event->ignore();
        return;
    }
    SaveLoadSection();
    TimerEx1->stop();
    DropConnection();
    event->accept();
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::ApplicationHint(const QString& hint)
{
    if (!hint.isEmpty() && !RunState.Running())
        StatusPanel->setText(hint);
    else if (!Timer1->isActive())
        StatusPanel->setText(Text(WelcomeSimplified, WelcomeTraditional));
}

} // namespace lb
