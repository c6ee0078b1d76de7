// The rows of the remote file list as an item model: the view's own copies
// of the client's folders and files, folders first. Texts and icons are made
// only when a view asks for a row, so a long listing costs nothing until it
// is painted; icons and type names are cached per extension.
#pragma once

#include "engine/FtpData.h"
#include "remoteviews/FtpListViewColumns.h"
#include "remoteviews/FtpListViewIcons.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace lb {

// "0 KB" for 0 and for any text that is not a decimal number of at most 64
// bits; otherwise the size in KB rounded up, with the locale's thousands
// separator ("1,024 KB").
QString RemoteSizeText(const std::string& Size);

class TSkiffListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // data(): true for folder rows, false for file rows.
    static constexpr int IsFolderRole = Qt::UserRole + 1;
    // data(): the entry's name as received (QByteArray, not re-encoded).
    static constexpr int RawNameRole = Qt::UserRole + 2;

    explicit TSkiffListModel(QObject* Parent = nullptr);

    // The rows: every folder, then every file, each in its list's order.
    // Change them only between BeginLoad and EndLoad.
    TSkiffFileInfoList Folders;
    TSkiffFileInfoList Files;
    // The remote folder the rows belong to (carried by drags).
    std::string SourceFolder;
    // How the rows' server spells names: decides the text a name shows.
    TNameEncoding NameEncoding = TNameEncoding::Utf8;

    void BeginLoad();
    // Tells the views the rows changed.
    void EndLoad();

    // The column kinds, in column order; Table supplies captions and
    // alignments and must outlive the model.
    void SetColumns(std::vector<TFtpFileInfo> Kinds, const TFtpColumnTable* Table);
    const std::vector<TFtpFileInfo>& ColumnKinds() const { return Kinds; }
    // The kind of a column, ffAll when there is no such column.
    TFtpFileInfo KindAt(int Column) const;
    // Headers read the table again (captions or alignments changed).
    void ColumnTableChanged();
    // The type column speaks Value from now on.
    void SetTypeLanguage(const QLocale& Value);
    // Folder rows name their type with Value (empty: the MIME database's).
    void SetFolderTypeName(const QString& Value);
    // The type name the type column gives a file of that name.
    QString FileTypeName(const std::string& FileName) const { return Types.TypeName(FileName); }

    // The row shown as a drop target (-1: none).
    int DropHighlightRow() const { return FDropHighlightRow; }
    void SetDropHighlightRow(int Row);
    int FolderCount() const { return Folders.Count(); }
    int FileCount() const { return Files.Count(); }
    bool IsFolderRow(int Row) const { return Row >= 0 && Row < FolderCount(); }
    bool IsRow(int Row) const { return Row >= 0 && Row < rowCount(); }
    // The name of a row as received; empty for a row that does not exist.
    const std::string& Name(int Row) const;
    // The listing entry the row shows (its name, size, date, attributes and
    // link text); an empty record for a row that does not exist.
    SkiffFileInfo Entry(int Row) const;

    // The first row at or after StartRow whose name begins with Text (case of
    // a to z ignored), going on from row 0 when Wrap; -1 when none does.
    int FindPrefix(const QString& Text, int StartRow, bool Wrap) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Keyboard search of the views: a prefix search on the names.
    QModelIndexList match(const QModelIndex& Start, int Role, const QVariant& Value, int Hits = 1,
                          Qt::MatchFlags Flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    // Every shown text is read again (the type names changed).
    void TextsChanged();
    const TSkiffFileInfoList& ListOf(int Row) const;
    int EntryOf(int Row) const;
    QString DisplayText(int Row, TFtpFileInfo Kind) const;
    QIcon RowIcon(int Row) const;

    void BuildNameIndex() const;

    // The name index: upper-case names in row order, made when first needed.
    mutable std::vector<std::string> UpperNames;
    mutable bool IndexBuilt = false;
    int FDropHighlightRow = -1;
    std::vector<TFtpFileInfo> Kinds;
    const TFtpColumnTable* Table = nullptr;
    mutable TRemoteFileTypes Types;
};

} // namespace lb
