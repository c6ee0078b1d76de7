/*
 * Turns a selection of folders and files into queue rows and appends them as one batch. An upload
 * row has the local path as its caption and the common remote folder beside it; a download row has
 * the common local folder as its caption and the entry's own remote path. Both kinds pass through
 * Add, which asks the queue to clear first when told to and returns the new rows' handles.
 */
#include "app/queue/QueueRows.h"

#include "app/queue/IFunction.h"
#include "app/queue/QueueTexts.h"
#include "engine/Ftp.h"

namespace lb {

namespace {

// The status starts empty and the image index stays at its default of 0.
TQueueRow MakeRow(const std::string& caption, const std::string& size, const char* direction,
                  const std::string& remote)
{
    TQueueRow row;
    row.Caption = caption;
    row.SubItems = {size, direction, remote, std::string()};
    return row;
}

// The size text of a listed file; a listing that gives no plain number keeps
// its own text, and a file missing from the listing shows "0 KB".
std::string ListedSizeText(const TSkiff& client, const std::string& entry)
{
    if (!client.Files)
        return SizeText(0);
    const int index = client.Files->IndexOfName(entry, client.NameEncoding);
    if (index < 0)
        return SizeText(0);
    const std::string& size = client.Files->Field(index, TSkiffFileInfoList::colSize);
    const std::optional<int64_t> bytes = SizeTextValue(size);
    return bytes ? SizeText(*bytes) : size;
}

std::vector<TQueueHandle> Add(TQueueModel& queue, bool clear, std::vector<TQueueRow> rows)
{
    // Outside a run Clear empties the queue at once, so it has to come before the append or it
    // would take the new rows too.
    if (clear)
        queue.Clear();
    return queue.AppendRows(std::move(rows));
}

} // namespace

std::vector<TQueueHandle> AddUploadToQueue(TQueueModel& queue, bool clear, const std::vector<std::string>& folders,
                                           const std::vector<std::string>& files, const std::string& remoteDir)
{
    // Tested before Add is reached, so a call that has nothing to add does not clear the queue
    // either.
    if ((folders.empty() && files.empty()) || remoteDir.empty())
        return {};
    std::vector<TQueueRow> rows;
    rows.reserve(folders.size() + files.size());
    for (const std::string& folder : folders)
        rows.push_back(MakeRow(folder, FolderMarker, UploadDirection, remoteDir));
    for (const std::string& file : files)
        rows.push_back(MakeRow(file, FileSizeText(file), UploadDirection, remoteDir));
    return Add(queue, clear, std::move(rows));
}

std::string QueueRemotePath(const std::string& entry, const std::string& currentDirectory)
{
    // The empty test guards front(). With "/pub/" as the current folder, "a.txt" becomes
    // "/pub/a.txt" and "/x/a.txt" stays as it is.
    if (!entry.empty() && entry.front() == '/')
        return entry;
    return IncludeTrailingSlash(currentDirectory) + entry;
}

std::vector<TQueueHandle> AddDownloadToQueue(TQueueModel& queue, bool clear, const std::vector<std::string>& folders,
                                             const std::vector<std::string>& files, const std::string& localDir,
                                             const TSkiff& client)
{
    if ((folders.empty() && files.empty()) || localDir.empty())
        return {};
    std::vector<TQueueRow> rows;
    rows.reserve(folders.size() + files.size());
    // The remote path is fixed now, so a later change of the client's folder does not alter rows
    // already queued.
    for (const std::string& folder : folders)
        rows.push_back(MakeRow(localDir, FolderMarker, DownloadDirection,
                               QueueRemotePath(folder, client.CurrentDirectory)));
    for (const std::string& file : files)
        rows.push_back(MakeRow(localDir, ListedSizeText(client, file), DownloadDirection,
                               QueueRemotePath(file, client.CurrentDirectory)));
    return Add(queue, clear, std::move(rows));
}

} // namespace lb
