// The main window's side of a transfer: the upload, download and queue
// commands of the panes, the stop command, the progress display, and the
// answers to the client's questions. The runs themselves are the transfer
// feature's.
#include "app/window/Main.h"

#include "app/dialogs/OverOpear.h"
#include "app/dialogs/SitePassword.h"
#include "app/dialogs/SiteUser.h"
#include "app/queue/QueueModel.h"
#include "app/transfer/FileExists.h"
#include "app/transfer/Progress.h"
#include "app/transfer/TransferCommands.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/TransferQueue.h"
#include "app/transfer/TransferStop.h"
#include "app/window/PaneRules.h"
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "localviews/ShellList.h"
#include "platform/Application.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpMsg.h"

#include <QCheckBox>
#include <QFileIconProvider>
#include <QItemSelectionModel>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace lb {

namespace {

// The status panel's width while a transfer is shown.
constexpr int TransferStatusWidth = 173;

// The dialog's question for what the transfer feature asks.
TOverQuestion OverQuestionOf(const TFileExistsQuestion& question)
{
    // The question carries a Download flag while the dialog wants Upload, hence the negation. Only
    // the last part of the local path is shown as the name, but the icon lookup takes the whole
    // path, and it is the local file's icon in both directions.
    TOverQuestion over;
    over.Upload = !question.Download;
    over.FileName = LocalPathDisplay(LocalFileName(LocalPathText(question.LocalFile)));
    over.Icon = QFileIconProvider().icon(QFileInfo(QString::fromStdString(question.LocalFile)));
    over.LocalSize = question.LocalSize;
    over.LocalDate = QString::fromStdString(question.LocalDate);
    over.RemoteSize = question.RemoteSize;
    over.RemoteDate = QString::fromStdString(question.RemoteDate);
    over.CanResume = question.ResumeEnabled;
    over.RemoteMayBeHidden = question.RemoteMayBeHidden;
    over.RemoteOtherCase = QString::fromStdString(question.RemoteOtherCase);
    return over;
}

} // namespace

// Builds a fresh context for each command or question from the window's own Skiff1, RunState and
// QueueModel. The hooks are the way back to the window: each captures this, so a context must not
// outlive the window.
TTransferContext TMainForm::TransferContext()
{
    TTransferContext context{*Skiff1, RunState, *QueueModel, {}, SimpleLanguage};
    TTransferHooks& hooks = context.Hooks;
    hooks.SetStatusText = [this](const std::string& text) { StatusPanel->setText(QString::fromStdString(text)); };
    hooks.ClearStatusText = [this] { StatusPanel->clear(); };
    // Leads to the same TransferFinished as the client's infoTransferEnded report. Running it
    // twice only repeats the timer stop and the panel reset.
    hooks.EndProgress = [this] { TransferFinished(); };
    hooks.SetLogging = [this](bool on) { SkiffMessenger1->Logging = on; };
    hooks.AddLogLine = [this](const std::string& line) { SkiffMessenger1->AddMessage(line, mkStatus); };
    // The folder is read when the hook is called, not when the context is built, so it follows a
    // pane that has moved in the meantime.
    hooks.LocalPath = [this] { return LocalPathString(JamShellList1->Path()); };
    // A folder the list cannot show: the pane stays where it is.
    hooks.SetLocalPath = [this](const std::string& path) { OpenLocalFolder(LocalPathText(path)); };
    hooks.PopulateLocal = [this] { JamShellList1->RefreshItems(); };
    hooks.TellFailure = [this](const std::string& text) {
        MessageBox(this, QString::fromStdString(text), QStringLiteral("Lanternbay"), mtError, mbOK);
    };
    hooks.AskFileExists = [this](const TFileExistsQuestion& question) {
        TFileExistsAnswer answer;
        if (OverDialog == nullptr)
            return answer; // nobody to ask: None keeps the file
        // The dialog's return value becomes a TOverResult by a plain cast, so the dialog's result
        // numbers and that enum must stay in step.
        answer.Result = static_cast<TOverResult>(OverDialog->Ask(OverQuestionOf(question), SimpleLanguage));
        // The check box is read after Ask has returned, because only then does it hold what the
        // user chose for this question.
        answer.ForAll = OverDialog->AllOverOperation->isChecked();
        return answer;
    };
    return context;
}

bool TMainForm::AskConfirm(const std::string& question)
{
    // Only OK counts as consent; every other way out of the box gives false.
    return MessageBox(this, QString::fromStdString(question), QStringLiteral("Lanternbay"), mtConfirmation, mbOKCancel) == IDOK;
}

// Gives the paths in the order the list shows them. Rows without an item path are left out, and a
// list without a selection model gives an empty result.
std::vector<std::string> TMainForm::SelectedLocalPaths() const
{
    std::vector<int> rows;
    if (const QItemSelectionModel* selection = JamShellList1->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows.push_back(index.row());
    // Qt reports selected rows in no promised order, so they are sorted: selecting row 5 and then
    // row 2 still yields row 2 first.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> paths;
    for (const int row : rows)
        if (const QString path = JamShellList1->GetItemPath(row); !path.isEmpty())
            paths.push_back(LocalPathString(path));
    return paths;
}

void TMainForm::LocalFileUpLoadClick()
{
    // Without a folder in the local pane there is nothing to send, so the click ends before a
    // context is built.
    if (JamShellList1->Path().isEmpty())
        return;
    TTransferContext context = TransferContext();
    // Items the upload leaves out are named, so that nothing is dropped
    // silently.
    const auto tellLeftOut = [this](const std::vector<std::string>& left) {
        ShowMessage(NotSentText(left, true), NotSentText(left, false), mtInformation, mbOK);
    };
    UploadCommand(context, SelectedLocalPaths(), [this](const std::string& q) { return AskConfirm(q); }, tellLeftOut);
    // Called once the command has returned, as the download and the whole-queue commands do too;
    // the two add-to-queue commands leave it out.
    RunEnded();
}

void TMainForm::LocalFileAddQueueClick()
{
    if (JamShellList1->Path().isEmpty())
        return;
    TTransferContext context = TransferContext();
    LocalAddToQueue(context, SelectedLocalPaths());
}

void TMainForm::RemoteFileDownLoadClick()
{
    if (JamShellList1->Path().isEmpty())
        return;
    TTransferContext context = TransferContext();
    // Folders and files are handed over separately, and the target is the folder the local pane
    // shows at the moment of the click.
    DownloadCommand(context, SkiffListView1->GetSelectedFolders(), SkiffListView1->GetSelectedFiles(),
                    LocalPathString(JamShellList1->Path()), [this](const std::string& q) { return AskConfirm(q); });
    RunEnded();
}

void TMainForm::RemoteFileAddQueueClick()
{
    if (JamShellList1->Path().isEmpty())
        return;
    TTransferContext context = TransferContext();
    RemoteAddToQueue(context, SkiffListView1->GetSelectedFolders(), SkiffListView1->GetSelectedFiles(),
                     LocalPathString(JamShellList1->Path()));
}

void TMainForm::TransferAllQueueClick()
{
    // Needs all three: a command may start now, the client is connected, and the queue holds at
    // least one item.
    if (!CanStartCommand() || !Skiff1->Connected || QueueModel->Count() == 0)
        return;
    // An overwrite-for-all answer left from an earlier run must not decide for this one, so it is
    // cleared before the context is built.
    RunState.OverwriteForAll = false;
    TTransferContext context = TransferContext();
    // An exception from the run is dealt with here, so that RunEnded below is reached after a
    // failed run as well.
    try {
        TransferQueue(context);
    } catch (...) {
        HandleException();
    }
    RunEnded();
}

void TMainForm::RemoteFileToolStopClick()
{
    // Built from the same client, run state and queue members as the context of the command being
    // stopped.
    TTransferContext context = TransferContext();
    StopRun(context);
}

// ---- The client's reports and questions ---------------------------------------

void TMainForm::Skiff1FtpInfo(int info, const std::string& addInfo)
{
    // A download starts its progress timer on infoTransferStarted, an upload not until
    // infoUploadBurst. Other reports need nothing from the progress display.
    switch (info) {
    case infoTransferStarted:
        TransferStarted(addInfo);
        break;
    case infoUploadBurst:
        StartProgressTimer();
        break;
    case infoTransferEnded:
        TransferFinished();
        break;
    default:
        break;
    }
}

void TMainForm::TransferStarted(const std::string& addInfo)
{
    FTransferTotal = SizeFromInfo(addInfo);
    // A download's total is what the listing the file was chosen from says
    // (the server's start reply need not carry a size).
    if (Skiff1->Operation == opDownload) {
        const TListedFile listed = ListedRemoteFile(*Skiff1, Skiff1->RemoteFile);
        // A negative size means the listing gives none, and the total from the report stands. Zero
        // is a real size and is taken over.
        if (listed.Size >= 0)
            FTransferTotal = listed.Size;
    }
    ProgressStatusPanel->setValue(0);
    // An upload's clock waits for the first burst report, so the time before it does not count
    // towards the speed.
    if (Skiff1->Operation == opDownload)
        StartProgressTimer();
}

void TMainForm::StartProgressTimer()
{
    // Later burst reports must not restart the clock. With bursts at 0 and 4 seconds, a tick at 5
    // seconds still measures 5 seconds; a restart would make it 1 and inflate the speed.
    if (Timer1->isActive())
        return;
    FTransferClock.start();
    Timer1->start();
}

void TMainForm::TransferFinished()
{
    // The timer stops first, since a later tick would bring the progress panels back through
    // ShowProgressPanels(true).
    Timer1->stop();
    ShowProgressPanels(false);
    StatusPanel->setText(Text(QStringLiteral("正在传送..."), QStringLiteral("正在傳送...")));
}

void TMainForm::Timer1Timer()
{
    const TProgressTick tick =
        ProgressTick(FTransferTotal, Skiff1->BytesTransferred, Skiff1->GetRestartOffset(), FTransferClock.elapsed(), SimpleLanguage);
    // Until a tick is worth showing the panels stay as they are, so a transfer that ends before
    // that never shows the gauge.
    if (!tick.Shown)
        return;
    StatusPanel->setText(QString::fromStdString(tick.StatusText));
    if (const std::optional<QString> caption = GaugeCaption(Skiff1->Operation, Skiff1->LocalFile)) {
        ProgressStatusPanel->setFormat(*caption);
        ProgressStatusPanel->setTextVisible(true);
    }
    // The maximum goes before the value because QProgressBar ignores a value outside its range:
    // with a maximum of 100 still set, a position of 500 would be dropped.
    ProgressStatusPanel->setMaximum(tick.Gauge.Maximum);
    ProgressStatusPanel->setValue(tick.Gauge.Position);
    SpeedStatusPanel->setText(QString::fromStdString(tick.SpeedText));
    ShowProgressPanels(true);
}

void TMainForm::ShowProgressPanels(bool shown)
{
    // During a transfer the status text keeps a fixed width on the left,
    // the speed its whole text on the right, and the gauge fills between;
    // afterwards the status text has the bar again.
    if (shown) {
        StatusPanel->setFixedWidth(TransferStatusWidth);
    } else {
        // setFixedWidth set both the minimum and the maximum, so both have to be released.
        StatusPanel->setMinimumWidth(0);
        StatusPanel->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    ProgressStatusPanel->setVisible(shown);
    SpeedStatusPanel->setVisible(shown);
}

// The value is both input and output: it arrives with the client's own answer and is replaced only
// where a case below assigns it.
void TMainForm::Skiff1FtpNeedInfo(int need, std::string& value)
{
    switch (need) {
    case needFileExists: {
        TTransferContext context = TransferContext();
        value = AnswerFileExists(context);
        break;
    }
    case needPassword:
    case needUsername: {
        // The dialogs write to a local string, so a cancelled one leaves the client's value
        // untouched.
        QString answer;
        const bool accepted =
            need == needPassword ? AskPassword(this, SimpleLanguage, answer) : AskUserName(this, SimpleLanguage, answer);
        if (accepted) {
            value = answer.toStdString();
            break;
        }
        // Cancelled: the login ends instead of asking again, once this
        // question of the client has returned.
        Skiff1->AskOnLoginFailure = false;
        // Zero delay runs the lambda from the event loop, after the client's call has unwound.
        // Passing this as context cancels it if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { DropConnection(); });
        break;
    }
    case needRenameExists:
        value = MayRenameOntoTarget() ? "Overwrite" : std::string();
        break;
    default:
        break; // the client's own value stands
    }
}

} // namespace lb
