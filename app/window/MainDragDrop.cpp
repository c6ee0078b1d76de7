// Drag and drop of the remote list: its rows dragged onto the local pane
// download there, local files dropped on it upload into the current folder
// or the folder row under the pointer, and its own rows dropped on a folder
// row move into that folder. A drop only copies what it carries; the work
// runs after the drop event has returned.
#include "app/window/Main.h"

#include "app/queue/IFunction.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/TransferCommands.h"
#include "app/window/PaneRules.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/Application.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellNamespace.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"

#include <QDateTime>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace lb {

namespace {

// Null data or a drop without URLs gives an empty list, which callers read as nothing to take.
// Addresses that are not local files are skipped, so a file and a web link dropped together yield
// one path.
QStringList LocalFilesOf(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(LocalPathOfUrl(url));
    return paths;
}

// Looks only for the private format, without decoding it. That alone does not prove the drag began
// in this window; DragEnter also asks RemoteDragActive.
bool CarriesRemoteEntries(const QMimeData* data)
{
    return data != nullptr && data->hasFormat(QString::fromLatin1(RemoteDragMimeType));
}

// Called once for folders and once for files, keeping the row order in each: folder a, file b,
// folder c give {a, c} and then {b}.
std::vector<std::string> NamesOf(const TRemoteDragData& payload, bool folders)
{
    std::vector<std::string> names;
    for (const TRemoteDragEntry& entry : payload.Entries)
        if (entry.IsFolder == folders)
            names.push_back(entry.Name);
    return names;
}

} // namespace

// ---- Outgoing: remote rows to the local pane --------------------------------

void TMainForm::SkiffListView1BeginDrag()
{
    // There is one payload and one active flag per window, so a second drag must not start while
    // the first is running.
    if (!ClientReady() || RemoteDragActive)
        return;
    const TSkiffListModel* model = SkiffListView1->Model();
    TRemoteDragData payload;
    // Kept with the names because they mean something only in this folder; both the download and
    // the move compare it with the client's folder before they act.
    payload.Folder = Skiff1->CurrentDirectory;
    for (int row = 0; row < model->rowCount(); ++row)
        if (SkiffListView1->SelectionModel()->isRowSelected(row, {}))
            payload.Entries.push_back({model->Name(row), model->IsFolderRow(row)});
    if (payload.Entries.empty())
        return;
    // Only the private type: no other program may take remote entries for
    // local files or text.
    QMimeData* data = EncodeRemoteDrag(payload);
    // The payload and both flags must be set before RunRemoteDrag, since the drop handlers called
    // during the drag read them.
    RemoteDragPayload = payload;
    RemoteDragActive = true;
    JamShellList1->DownLoadDrag = true;
    // Events run during the drag may destroy the window. The pointer then turns null, and no
    // member may be touched after that.
    QPointer<TMainForm> self(this);
    RunRemoteDrag(data);
    if (!self)
        return;
    JamShellList1->DownLoadDrag = false;
    RemoteDragActive = false;
}

// Only queues the download. The lambda owns copies of the payload and path, because the flag is
// lowered and the payload may be replaced by another drag before it is finished with.
void TMainForm::JamShellList1DragDownLoad(const QString& path)
{
    if (!RemoteDragActive || path.isEmpty() || IsReadOnlyMedia(path))
        return;
    // The drag's own entries, taken now; the download starts once the drag
    // has ended.
    QTimer::singleShot(0, this, [this, payload = RemoteDragPayload, path, serial = ConnectionSerial()] {
        // A changed serial means the connection was replaced after the drop, so the names belong
        // to another session and are dropped silently.
        if (serial == ConnectionSerial())
            DragDownload(payload, path);
    });
}

void TMainForm::DragDownload(TRemoteDragData payload, QString localDir)
{
    // Entries of another folder than the one the client shows now would be
    // fetched by the wrong names.
    if (!Skiff1->Connected || Skiff1->CurrentDirectory != payload.Folder)
        return;
    TTransferContext context = TransferContext();
    DownloadCommand(context, NamesOf(payload, true), NamesOf(payload, false), LocalPathString(localDir),
                    [this](const std::string& question) {
                        return MessageBox(this, QString::fromStdString(question), windowTitle(), mtConfirmation, mbOKCancel) == IDOK;
                    });
    RunEnded();
}

// ---- Incoming: drops on the remote list -----------------------------------

bool TMainForm::DragDropFilesEx1DragEnter(const QMimeData* data)
{
    if (!ClientReady())
        return false;
    // Remote entries count as our own only during this window's drag. Entries carrying the private
    // type from elsewhere are refused below, even if local files come with them.
    const bool own = RemoteDragActive && CarriesRemoteEntries(data);
    if (!own && (CarriesRemoteEntries(data) || LocalFilesOf(data).isEmpty()))
        return false;
    LastScrollTick = QDateTime::currentMSecsSinceEpoch();
    return true;
}

// Returns the drop effect as a number, 0 refusing the drop. The highlight set here is also what
// Drop later takes as its target, so both must come from the same row.
int TMainForm::DragDropFilesEx1DragOver(const QPoint& listPoint, bool ownDrag)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Scrolling comes before the row lookup, so that RowAt answers for the rows as they lie after
    // the scroll.
    if (DragScrollDue(now, LastScrollTick)) {
        const QWidget* viewport = SkiffListView1->ActiveView()->viewport();
        const TDragScroll scroll = AutoScrollOnDrag(listPoint.x(), listPoint.y(), viewport->width(), viewport->height());
        SkiffListView1->ScrollLine(scroll.Horizontal, scroll.Vertical);
        LastScrollTick = now;
    }
    if (!ClientReady()) {
        ClearDropHighlight();
        return 0;
    }
    const int row = SkiffListView1->RowAt(listPoint);
    // The negative row is tested first, so IsFolderItem is not asked about empty space.
    const TDropRow kind = row < 0 ? TDropRow::None : SkiffListView1->IsFolderItem(row) ? TDropRow::Folder : TDropRow::File;
    const bool selected = row >= 0 && SkiffListView1->SelectionModel()->isRowSelected(row, {});
    const TRemoteDragOver over = RemoteDragOverAt(kind, selected, ownDrag);
    if (over.Highlight)
        SkiffListView1->SetDropHighlightRow(row);
    else
        ClearDropHighlight();
    return static_cast<int>(over.Effect);
}

void TMainForm::DragDropFilesEx1Drop(const QMimeData* data, bool ownDrag)
{
    // Must be read before ClearDropHighlight, which sets the row to -1. The name is copied as text
    // because the rows may be rebuilt before the queued work runs.
    const int row = SkiffListView1->DropHighlightRow();
    const std::string targetName = row >= 0 ? SkiffListView1->Model()->Name(row) : std::string();
    ClearDropHighlight();
    const uint64_t serial = ConnectionSerial();
    if (ownDrag) {
        // An empty name means no folder row was highlighted. For our own rows that leaves nothing
        // to move, while for local files it means the current folder.
        if (targetName.empty() || !RemoteDragActive)
            return;
        std::vector<std::string> names;
        for (const TRemoteDragEntry& entry : RemoteDragPayload.Entries)
            names.push_back(entry.Name);
        QTimer::singleShot(0, this, [this, names, targetName, serial, folder = RemoteDragPayload.Folder] {
            // If the client changed folder between drop and timer, the names and the target would
            // resolve in the wrong place, so the move is abandoned.
            if (Skiff1->CurrentDirectory == folder)
                ProcessDroppedMove(names, targetName, serial);
        });
        return;
    }
    const QStringList paths = LocalFilesOf(data);
    if (paths.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, paths, targetName, serial] { ProcessDroppedFiles(paths, targetName, serial); });
}

void TMainForm::DragDropFilesEx1DragLeave() { ClearDropHighlight(); }

void TMainForm::ClearDropHighlight() { SkiffListView1->SetDropHighlightRow(-1); }

// Runs from the timer, so the connection is checked against the serial taken at the drop before
// any path is looked at.
void TMainForm::ProcessDroppedFiles(QStringList paths, std::string targetName, uint64_t serial)
{
    if (serial != ConnectionSerial() || !ClientReady())
        return;
    std::vector<std::string> localPaths;
    for (const QString& path : paths)
        localPaths.push_back(LocalPathString(path));
    std::vector<std::string> folders;
    std::vector<std::string> files;
    SplitLocalSelection(localPaths, folders, files);
    RunState.OverwriteForAll = false;
    if (folders.empty() && files.empty())
        return;
    if (MessageBox(this, QString::fromStdString(UploadQuestion(folders, files, SimpleLanguage)), windowTitle(), mtConfirmation,
                   mbOKCancel) != IDOK)
        return;
    // Asked again because the connection may have been lost while the question box was open.
    if (!ClientReady())
        return;
    // With the current folder /pub and the row docs highlighted this gives /pub/docs; with no row
    // it stays /pub.
    const std::string remoteDir =
        targetName.empty() ? Skiff1->CurrentDirectory : IncludeTrailingSlash(Skiff1->CurrentDirectory) + targetName;
    TTransferContext context = TransferContext();
    try {
        UploadSelection(context, folders, files, remoteDir);
    } catch (...) {
        // The run has put the window back.
    }
    // Reached after a thrown upload as well, since the catch above swallows the exception.
    RunEnded();
}

void TMainForm::ProcessDroppedMove(std::vector<std::string> names, std::string targetName, uint64_t serial)
{
    if (serial != ConnectionSerial() || !ClientReady() || names.empty())
        return;
    // The mode covers just the move. It returns to Idle before RunEnded and the refresh; when the
    // move reports false, not even the mode may be reset, as the window's members are no longer
    // usable.
    RunState.RunMode = TRunMode::RemoteMove;
    if (!MoveRemoteEntries(names, IncludeTrailingSlash(Skiff1->CurrentDirectory) + targetName))
        return; // the window went with its client
    RunState.RunMode = TRunMode::Idle;
    RunEnded();
    RefreshRemoteList(true);
}

} // namespace lb
