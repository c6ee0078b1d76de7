/*
 * Keeps the transfer queue as a list of rows, each tagged with a handle, and presents it to Qt
 * views as a flat table. Callers name a row by its handle, and the methods look up its current
 * position by linear search before they read, change or remove it. Handles come from one counter
 * that only goes up, so the handle of a removed row finds nothing later. Insertions, removals,
 * moves and resets are bracketed by Qt's begin and end calls, which keep attached views in step.
 * The running flag blocks moves and replacement and postpones clearing.
 */
#include "app/queue/QueueModel.h"

#include "app/queue/QueueTexts.h"
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "platform/LocalPath.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace lb {

// Compared by content with the marker, so any other size text, an empty one included, makes a file
// row.
bool TQueueRow::IsFolder() const { return SubItems[Size] == FolderMarker; }
bool TQueueRow::IsUpload() const { return SubItems[Direction] == UploadDirection; }
bool TQueueRow::IsDownload() const { return SubItems[Direction] == DownloadDirection; }

TQueueModel::TQueueModel(QObject* parent) : QAbstractTableModel(parent) {}

std::vector<TQueueHandle> TQueueModel::AppendRows(std::vector<TQueueRow> rows)
{
    std::vector<TQueueHandle> handles;
    // An empty batch must leave before beginInsertRows, whose last row would otherwise lie before
    // the first.
    if (rows.empty())
        return handles;
    handles.reserve(rows.size());
    const int first = Count();
    // Qt takes an inclusive last row: three rows added to a queue of five are announced as 5 to 7.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    Entries.reserve(Entries.size() + rows.size());
    for (TQueueRow& row : rows) {
        handles.push_back(NextHandle);
        Entries.push_back({NextHandle++, std::move(row)});
    }
    endInsertRows();
    return handles;
}

TQueueHandle TQueueModel::Append(TQueueRow row)
{
    std::vector<TQueueRow> rows;
    rows.push_back(std::move(row));
    return AppendRows(std::move(rows)).front();
}

int TQueueModel::IndexOf(TQueueHandle handle) const
{
    const auto found =
        std::find_if(Entries.begin(), Entries.end(), [handle](const TEntry& entry) { return entry.Handle == handle; });
    return found == Entries.end() ? -1 : static_cast<int>(found - Entries.begin());
}

const TQueueRow* TQueueModel::Find(TQueueHandle handle) const
{
    const int index = IndexOf(handle);
    // The pointer leads into the vector, so it must not be kept across a change that adds, moves
    // or removes rows.
    return index < 0 ? nullptr : &Entries[static_cast<size_t>(index)].Row;
}

TQueueHandle TQueueModel::HandleAt(int index) const
{
    return index >= 0 && index < Count() ? Entries[static_cast<size_t>(index)].Handle : NoQueueRow;
}

std::vector<TQueueHandle> TQueueModel::Handles() const
{
    std::vector<TQueueHandle> handles;
    handles.reserve(Entries.size());
    for (const TEntry& entry : Entries)
        handles.push_back(entry.Handle);
    return handles;
}

std::vector<TQueueRow> TQueueModel::Rows() const
{
    std::vector<TQueueRow> rows;
    rows.reserve(Entries.size());
    for (const TEntry& entry : Entries)
        rows.push_back(entry.Row);
    return rows;
}

void TQueueModel::SetStatus(TQueueHandle handle, const std::string& status)
{
    const int index = IndexOf(handle);
    if (index < 0)
        return;
    Entries[static_cast<size_t>(index)].Row.SubItems[TQueueRow::Status] = status;
    // The local variable hides the model's index() function, hence this->. Only the status cell is
    // announced, so views need not redraw the whole row.
    const QModelIndex cell = this->index(index, colStatus);
    emit dataChanged(cell, cell);
}

bool TQueueModel::Remove(TQueueHandle handle)
{
    const int index = IndexOf(handle);
    if (index < 0)
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    Entries.erase(Entries.begin() + index);
    endRemoveRows();
    return true;
}

Qt::ItemFlags TQueueModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

bool TQueueModel::Update(TQueueHandle handle, TQueueRow row)
{
    const int index = IndexOf(handle);
    if (index < 0)
        return false;
    // The entry keeps its handle and its position; only the row inside it is replaced.
    Entries[static_cast<size_t>(index)].Row = std::move(row);
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
    return true;
}

bool TQueueModel::MoveRow(int from, int to)
{
    const int count = Count();
    if (RunActive || from < 0 || from >= count || to < 0 || to >= count)
        return false;
    // Qt refuses to move a row onto its own place, so this case succeeds without announcing
    // anything.
    if (from == to)
        return true;
    // Qt names the destination as the row the moved one goes before.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    TEntry entry = std::move(Entries[static_cast<size_t>(from)]);
    Entries.erase(Entries.begin() + from);
    // After the erase, `to` is the row's final position in either direction. Moving 0 to 2 in A B
    // C D tells Qt destination 3, leaves B C D, then gives B C A D.
    Entries.insert(Entries.begin() + to, std::move(entry));
    endMoveRows();
    return true;
}

void TQueueModel::ResetRows(std::vector<TQueueRow> rows)
{
    beginResetModel();
    Entries.clear();
    Entries.reserve(rows.size());
    // Numbering goes on from the last handle instead of restarting at 1, so a handle kept from
    // before the reset matches none of the new rows.
    for (TQueueRow& row : rows)
        Entries.push_back({NextHandle++, std::move(row)});
    endResetModel();
}

bool TQueueModel::Replace(std::vector<TQueueRow> rows)
{
    if (RunActive)
        return false;
    ResetRows(std::move(rows));
    return true;
}

void TQueueModel::Clear()
{
    if (RunActive) {
        ClearPending = true;
        return;
    }
    ResetRows({});
}

void TQueueModel::SetRunning(bool running)
{
    RunActive = running;
    // Carries out a clear that was put off during the run, and drops the note so that the next
    // run's end does not clear again.
    if (!running && ClearPending) {
        ClearPending = false;
        ResetRows({});
    }
}

void TQueueModel::SetSimpleLanguage(bool simple)
{
    SimpleLanguage = simple;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// Rows of a table have no children, so a valid parent must give zero.
int TQueueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TQueueModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count() || index.column() >= ColumnCount)
        return {};
    const TQueueRow& row = Entries[static_cast<size_t>(index.row())].Row;
    if (role == Qt::DecorationRole)
        return index.column() == colCaption ? QVariant(row.ImageIndex) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    // The caption is a local path, shown decoded part by part whatever its
    // bytes; remote paths are the server's bytes and show as the text they
    // read as, each part the way the folder that lists it reads names.
    if (index.column() == colCaption)
        return LocalPathDisplay(QByteArrayView(row.Caption));
    // The caption is not among the sub-items, so columns are shifted by one: column 1 reads
    // SubItems[0] and column 4 reads SubItems[3].
    const std::string& text = row.SubItems[static_cast<size_t>(index.column() - 1)];
    // Client is a QPointer and turns null when the client is destroyed; remote paths then read as
    // UTF-8.
    if (index.column() == colRemote)
        return WithByteOrderMarksShown(Client ? ShownPath(*Client, text) : ShownName(TNameEncoding::Utf8, text));
    return DecodeText(text);
}

QVariant TQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QueueHeaders(SimpleLanguage).at(section);
}

} // namespace lb
