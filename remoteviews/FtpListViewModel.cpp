/*
 * Answers the views' requests from two lists placed one after the other, folders before files.
 * ListOf and EntryOf turn a row into a list and an index in it, and DisplayText picks the field
 * for the column's kind. A reload calls BeginLoad, changes the lists, then calls EndLoad, which
 * drops the name index that the next FindPrefix rebuilds. Searches and drags work on the names as
 * received; NameEncoding affects only the text shown.
 */
#include "remoteviews/FtpListViewModel.h"

#include "engine/FtpNameCodec.h"
#include "platform/PlainText.h"
#include "platform/TextCodec.h"
#include "remoteviews/FtpListViewDrag.h"

#include <QLocale>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

namespace lb {

namespace {

// Upper case for a to z only, on the bytes, so every other character (and
// any byte that is not valid UTF-8) compares as it is.
std::string UpperAscii(std::string Text)
{
    for (char& C : Text) {
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
    }
    return Text;
}

const std::string& EmptyText()
{
    // Name returns a reference, so a missing row needs an empty string that outlives the call.
    static const std::string Empty;
    return Empty;
}

} // namespace

QString RemoteSizeText(const std::string& Size)
{
    const std::optional<int64_t> Bytes = SizeTextValue(Size);
    if (!Bytes || *Bytes == 0)
        return QStringLiteral("0 KB");
    // Rounds up from the remainder, since adding 1023 first could overflow near the top of
    // int64_t: 1024 bytes give 1, 1025 give 2.
    const int64_t Kilobytes = *Bytes / 1024 + (*Bytes % 1024 != 0 ? 1 : 0);
    QLocale Locale;
    // Clearing the omit flag brings the thousands separators in even where the default locale's
    // options leave them out.
    Locale.setNumberOptions(Locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return Locale.toString(static_cast<qlonglong>(Kilobytes)) + QStringLiteral(" KB");
}

TSkiffListModel::TSkiffListModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TSkiffListModel::BeginLoad()
{
    // The reset stays open until EndLoad, so each BeginLoad needs its EndLoad.
    beginResetModel();
    // The highlight is a row number and would mark an unrelated entry after the reload.
    FDropHighlightRow = -1;
}

void TSkiffListModel::EndLoad()
{
    // The index describes the old rows; if kept, FindPrefix would return rows by names they no
    // longer have. It goes before endResetModel, because views may query the model from that
    // signal.
    UpperNames.clear();
    IndexBuilt = false;
    endResetModel();
}

// The name index is made at the first search after a load, not by the load.
void TSkiffListModel::BuildNameIndex() const
{
    if (IndexBuilt)
        return;
    UpperNames.clear();
    UpperNames.reserve(static_cast<std::size_t>(rowCount()));
    for (int Row = 0; Row < rowCount(); ++Row)
        UpperNames.push_back(UpperAscii(Name(Row)));
    IndexBuilt = true;
}

void TSkiffListModel::SetColumns(std::vector<TFtpFileInfo> NewKinds, const TFtpColumnTable* NewTable)
{
    // A full reset, because the number of columns may change as well as their kinds.
    beginResetModel();
    Kinds = std::move(NewKinds);
    Table = NewTable;
    endResetModel();
}

TFtpFileInfo TSkiffListModel::KindAt(int Column) const
{
    // ffAll stands for "no column": it fails the Kind < FtpColumnKinds tests in data and
    // headerData, so the table is never indexed with it.
    return Column >= 0 && Column < static_cast<int>(Kinds.size()) ? Kinds[static_cast<std::size_t>(Column)] : ffAll;
}

void TSkiffListModel::ColumnTableChanged()
{
    if (!Kinds.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(Kinds.size()) - 1);
}

void TSkiffListModel::SetTypeLanguage(const QLocale& Value)
{
    Types.SetLanguage(Value);
    TextsChanged();
}

void TSkiffListModel::SetFolderTypeName(const QString& Value)
{
    Types.SetFolderTypeName(Value);
    TextsChanged();
}

void TSkiffListModel::TextsChanged()
{
    // Without rows or columns the bottom right index would be invalid, so nothing is announced.
    if (rowCount() > 0 && !Kinds.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, static_cast<int>(Kinds.size()) - 1), {Qt::DisplayRole});
}

const std::string& TSkiffListModel::Name(int Row) const
{
    return IsRow(Row) ? ListOf(Row).Field(EntryOf(Row), TSkiffFileInfoList::colName) : EmptyText();
}

SkiffFileInfo TSkiffListModel::Entry(int Row) const
{
    return IsRow(Row) ? ListOf(Row).GetInfo(EntryOf(Row)) : SkiffFileInfo();
}

int TSkiffListModel::FindPrefix(const QString& Text, int StartRow, bool Wrap) const
{
    BuildNameIndex();
    const int Count = static_cast<int>(UpperNames.size());
    if (Count == 0)
        return -1;
    const std::string Prefix = UpperAscii(Text.toStdString());
    // The clamp needs the Count check above, as its upper bound would otherwise be -1. With 10
    // rows, a StartRow of 20 begins at row 9.
    const int Start = std::clamp(StartRow, 0, Count - 1);
    // Each row is tested at most once. With 10 rows and Start 7, wrapping visits 7, 8, 9, then 0
    // to 6; without Wrap only the three rows 7 to 9 are tested.
    const int Tested = Wrap ? Count : Count - Start;
    for (int Step = 0; Step < Tested; ++Step) {
        const int Row = (Start + Step) % Count;
        if (UpperNames[static_cast<std::size_t>(Row)].starts_with(Prefix))
            return Row;
    }
    return -1;
}

int TSkiffListModel::rowCount(const QModelIndex& Parent) const
{
    // A table's rows have no children, so a valid parent has to report 0.
    return Parent.isValid() ? 0 : FolderCount() + FileCount();
}

int TSkiffListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(Kinds.size());
}

QVariant TSkiffListModel::data(const QModelIndex& Index, int Role) const
{
    const int Row = Index.row();
    if (!Index.isValid() || !IsRow(Row))
        return {};
    const TFtpFileInfo Kind = KindAt(Index.column());
    switch (Role) {
    case Qt::DisplayRole:
        return DisplayText(Row, Kind);
    case Qt::ToolTipRole:
        return PlainHint(DisplayText(Row, Kind));
    case Qt::DecorationRole:
        // The icon belongs to the first column, whichever kind is shown there.
        return Index.column() == 0 ? QVariant(RowIcon(Row)) : QVariant();
    case Qt::TextAlignmentRole:
        return Table && Kind < FtpColumnKinds ? QVariant(int((*Table)[Kind].Alignment)) : QVariant();
    case Qt::BackgroundRole:
        return Row == FDropHighlightRow ? QVariant(QGuiApplication::palette().brush(QPalette::Highlight)) : QVariant();
    case Qt::ForegroundRole:
        // The drop target in the selection colours; the first row always in
        // the window-text colour, whatever a skin gives the others.
        if (Row == FDropHighlightRow)
            return QGuiApplication::palette().brush(QPalette::HighlightedText);
        return Row == 0 ? QVariant(QGuiApplication::palette().brush(QPalette::WindowText)) : QVariant();
    case IsFolderRole:
        return IsFolderRow(Row);
    case RawNameRole:
        return QByteArray::fromStdString(Name(Row));
    default:
        return {};
    }
}

void TSkiffListModel::SetDropHighlightRow(int Row)
{
    const int Old = FDropHighlightRow;
    // Stored before the signals, so that a view repainting at once reads the new value. A row that
    // does not exist clears the highlight.
    FDropHighlightRow = IsRow(Row) ? Row : -1;
    // The old row is announced too, or it would keep its highlight colours until something else
    // repainted it.
    for (const int Changed : {Old, FDropHighlightRow})
        if (IsRow(Changed))
            emit dataChanged(index(Changed, 0), index(Changed, columnCount() - 1));
}

QVariant TSkiffListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    const TFtpFileInfo Kind = KindAt(Section);
    if (Orientation != Qt::Horizontal || !Table || Kind >= FtpColumnKinds)
        return {};
    if (Role == Qt::DisplayRole)
        return (*Table)[Kind].Caption;
    if (Role == Qt::TextAlignmentRole)
        return int((*Table)[Kind].Alignment);
    return {};
}

Qt::ItemFlags TSkiffListModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QModelIndexList TSkiffListModel::match(const QModelIndex& Start, int Role, const QVariant& Value, int Hits,
                                       Qt::MatchFlags Flags) const
{
    // The mask drops modifiers such as MatchWrap, leaving the match type to compare.
    const Qt::MatchFlags Kind = Flags & Qt::MatchTypeMask;
    const bool PrefixSearch = Kind == Qt::MatchStartsWith || Kind == Qt::MatchFixedString;
    if (Role != Qt::DisplayRole || !PrefixSearch)
        return QAbstractTableModel::match(Start, Role, Value, Hits, Flags);
    // The column of Start plays no part: names are searched whatever column the view starts from.
    const int Row = FindPrefix(Value.toString(), Start.isValid() ? Start.row() : 0, Flags.testFlag(Qt::MatchWrap));
    // At most one row is returned, even when Hits asks for more.
    if (Row < 0 || Hits == 0)
        return {};
    return {index(Row, 0)};
}

QStringList TSkiffListModel::mimeTypes() const
{
    return {QString::fromLatin1(RemoteDragMimeType)};
}

QMimeData* TSkiffListModel::mimeData(const QModelIndexList& Indexes) const
{
    // A selected row arrives as one index per column; the set reduces these to one entry per row,
    // in ascending order. Indexes in rows 5, 2 and 2 give rows 2 and 5.
    std::set<int> Rows;
    for (const QModelIndex& Index : Indexes) {
        if (Index.isValid() && IsRow(Index.row()))
            Rows.insert(Index.row());
    }
    TRemoteDragData Data;
    Data.Folder = SourceFolder;
    for (const int Row : Rows)
        Data.Entries.push_back({Name(Row), IsFolderRow(Row)});
    return EncodeRemoteDrag(Data);
}

Qt::DropActions TSkiffListModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

const TSkiffFileInfoList& TSkiffListModel::ListOf(int Row) const
{
    // Any row that is not a folder falls to Files, even one out of range, so callers check IsRow
    // first.
    return IsFolderRow(Row) ? Folders : Files;
}

int TSkiffListModel::EntryOf(int Row) const
{
    // With 3 folders, row 2 is folder 2, row 3 is file 0 and row 5 is file 2.
    return IsFolderRow(Row) ? Row : Row - FolderCount();
}

QString TSkiffListModel::DisplayText(int Row, TFtpFileInfo Kind) const
{
    const TSkiffFileInfoList& List = ListOf(Row);
    const int Entry = EntryOf(Row);
    const auto Field = [&](int Column) { return ShownName(NameEncoding, List.Field(Entry, Column)); };
    switch (Kind) {
    case ffName:
        return WithByteOrderMarksShown(Field(TSkiffFileInfoList::colName));
    case ffSize:
        return IsFolderRow(Row) ? QString() : RemoteSizeText(List.Field(Entry, TSkiffFileInfoList::colSize));
    case ffType:
        // The type is looked up from the name as received, not from the converted text. Types is
        // mutable because this lookup may add to its cache.
        return IsFolderRow(Row) ? Types.FolderTypeName() : Types.TypeName(Name(Row));
    case ffModified:
        return Field(TSkiffFileInfoList::colDate);
    case ffAttributes:
        return Field(TSkiffFileInfoList::colAttributes);
    case ffDescription:
        return Field(TSkiffFileInfoList::colDescription);
    case ffOwner:
        return Field(TSkiffFileInfoList::colOwner);
    case ffGroup:
        return Field(TSkiffFileInfoList::colGroup);
    case ffAll:
        break;
    }
    return {};
}

QIcon TSkiffListModel::RowIcon(int Row) const
{
    return IsFolderRow(Row) ? Types.FolderIcon() : Types.Icon(Name(Row));
}

} // namespace lb
