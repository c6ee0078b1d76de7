// Remote directory entries: one entry as a record, and a list of entries kept
// column by column with a sort by any column.
#pragma once


#include "engine/FtpTypes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lb {

// One remote entry. FileType is filled by the views; a list never stores it.
struct SkiffFileInfo {
    std::string Attributes, Date, FileType, Description, Name, Size, Link, Owner, Group;
};

// Entries stored as nine parallel columns; entry i is line i of every column,
// and every column always holds Count() lines.
// A size text read as a number: plain decimal digits that fit in 64 bits;
// nothing for any other text.
std::optional<int64_t> SizeTextValue(const std::string& Text);

class TSkiffFileInfoList {
public:
    // Column codes. colSortKey holds the scratch keys of the date sort;
    // colType is a sort code only (the type name is not stored).
    enum Column : int {
        colSortKey = -1,
        colAttributes = 0,
        colDate,
        colSize,
        colLink,
        colDescription,
        colName,
        colOwner,
        colGroup,
        colType
    };

    int Count() const;

    void Add(const std::string& Name, const std::string& Attributes, const std::string& Date,
             const std::string& Size, const std::string& Link, const std::string& Owner,
             const std::string& Group, const std::string& Description);
    // Appends the record's stored fields; returns the new entry's index.
    int AddInfo(const SkiffFileInfo& Info);
    void Clear();
    // Replaces the contents by Source's entries, in order, with empty sort keys.
    void Assign(const TSkiffFileInfoList& Source);
    // Takes every entry of Source, in order, leaving Source empty; what
    // Assign does without the copy.
    void TakeFrom(TSkiffFileInfoList& Source);

    // Copies entry Index into Info; Info.FileType is left as it was.
    void GetInfo(int Index, SkiffFileInfo& Info) const;
    SkiffFileInfo GetInfo(int Index) const;

    // The entry named exactly Name; when there is none, the first entry
    // whose name reads as the same text ignoring case, names read the way a
    // connection speaking `Encoding` spells them (ShownName); -1 when none
    // does. Without an encoding: a connection not known to speak GB18030.
    int IndexOfName(const std::string& Name, TNameEncoding Encoding) const;
    int IndexOfName(const std::string& Name) const { return IndexOfName(Name, TNameEncoding::Utf8); }
    // The first entry named exactly Name (letter case counts); -1 when none.
    int IndexOfExactName(const std::string& Name) const;

    // One field (column -1..7). An index or column out of range is a caller's
    // error: it asserts in debug builds and reads an empty text otherwise.
    const std::string& Field(int Index, int Column) const;
    // Out of range: asserts in debug builds, does nothing otherwise.
    void SetField(int Index, int Column, const std::string& Text);
    void ClearColumn(int Column);
    void Exchange(int I, int J);

    // Sorts the entries by column code 0..8 (3, the link, and codes outside
    // 0..8 leave the list as it is). Every column moves with its entry.
    // Texts sort as a connection speaking `Encoding` shows them (ShownName).
    void Sort(int Column, bool Ascending, TNameEncoding Encoding = TNameEncoding::Utf8);

    // The key a date text sorts by: year, month, day and hour first, then
    // the text's last five characters. Any text gets a key.
    static std::string DateSortKey(const std::string& Date);

private:
    static constexpr int ColumnCount = 9;

    static bool ValidColumn(int Column);
    bool ValidIndex(int Index) const;
    // Makes room for one more entry in every column.
    void Grow();
    using TColumn = std::vector<std::string>;
    TColumn& ColumnOf(int Column);
    const TColumn& ColumnOf(int Column) const;

    std::vector<int> SortedOrder(int Column, bool Ascending, TNameEncoding Encoding);
    void ApplyOrder(const std::vector<int>& Order);

    // Columns[code + 1] holds the column of that code.
    std::array<TColumn, ColumnCount> Columns;
};

} // namespace lb
