// The transfer queue: rows of caption, size text, direction, remote path and
// status with an image index, shown by the queue list view. Code that keeps
// a row across a wait holds its handle, never its position: rows above it
// may go meanwhile.
#pragma once

#include "engine/Ftp.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lb {

struct TQueueRow {
    enum SubItem { Size = 0, Direction, Remote, Status };
    static constexpr int SubItemCount = 4;

    std::string Caption;
    std::array<std::string, SubItemCount> SubItems;
    int32_t ImageIndex = 0;

    bool IsFolder() const;
    bool IsUpload() const;
    bool IsDownload() const;
    bool operator==(const TQueueRow&) const = default;
};

using TQueueHandle = uint64_t;
inline constexpr TQueueHandle NoQueueRow = 0;

class TQueueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colCaption = 0, colSize, colDirection, colRemote, colStatus, ColumnCount };

    explicit TQueueModel(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(Entries.size()); }
    // Appends the rows in one insertion (one redraw for a whole batch);
    // returns their handles in order.
    std::vector<TQueueHandle> AppendRows(std::vector<TQueueRow> rows);
    TQueueHandle Append(TQueueRow row);

    // The row of a handle, or nullptr when it is gone.
    const TQueueRow* Find(TQueueHandle handle) const;
    // Position of a handle's row, -1 when it is gone.
    int IndexOf(TQueueHandle handle) const;
    TQueueHandle HandleAt(int index) const;
    std::vector<TQueueHandle> Handles() const;
    std::vector<TQueueRow> Rows() const;

    void SetStatus(TQueueHandle handle, const std::string& status);
    bool Remove(TQueueHandle handle);
    // Replaces the texts of a row that still exists (false when it is gone).
    bool Update(TQueueHandle handle, TQueueRow row);
    // Moves the row at `from` to position `to`; refused (false) while a run
    // works through the queue, which expects the order it started with.
    bool MoveRow(int from, int to);

    // Whole-queue changes. While a run works through the queue they would
    // pull rows from under it: Replace is refused (false) and Clear waits
    // until the run has ended.
    bool Replace(std::vector<TQueueRow> rows);
    void Clear();
    void SetRunning(bool running);
    bool Running() const { return RunActive; }

    void SetSimpleLanguage(bool simple);
    // The client whose server the remote paths belong to: they show as that
    // server spells names.
    void SetClient(TSkiff* client) { Client = client; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Rows can be dragged (the window reorders them).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<TSkiff> Client;
    struct TEntry {
        TQueueHandle Handle;
        TQueueRow Row;
    };
    void ResetRows(std::vector<TQueueRow> rows);

    std::vector<TEntry> Entries;
    TQueueHandle NextHandle = 1;
    bool RunActive = false;
    bool ClearPending = false;
    bool SimpleLanguage = true;
};

} // namespace lb
