#include "engine/FtpData.h"

#include "engine/FtpNameCodec.h"
#include "platform/TextCodec.h"

#include <QMimeDatabase>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

namespace lb {

namespace {

// Remote names ignore case the same way everywhere: simple case folding, then
// code-unit order. Deterministic and independent of the user's locale.
int CompareTextIgnoreCase(const QString& A, const QString& B)
{
    const int Result = A.compare(B, Qt::CaseInsensitive);
    return (Result > 0) - (Result < 0);
}

// A byte-order mark's bytes in UTF-8 or in GB18030: a name without either
// needs no spelling of marks, and sorting asks this of every name.
bool MayHoldByteOrderMark(const std::string& Text)
{
    return Text.find("\xEF\xBB\xBF") != std::string::npos || Text.find("\x84\x31\x95\x33") != std::string::npos;
}

// The text with case folded away, as UTF-8 bytes: comparing two such keys
// byte by byte orders the texts ignoring case. Listing texts are read the
// way the list shows them (ShownName, a byte-order mark spelled "<BOM>"), so
// the order is the shown one, the local pane's too. Plain
// ASCII (most names) is folded without a detour through UTF-16.
std::string FoldedKey(const std::string& Text, TNameEncoding Encoding)
{
    std::string Key = Text;
    for (char& C : Key) {
        if (static_cast<unsigned char>(C) >= 0x80) {
            QString Shown = ShownName(Encoding, Text);
            if (MayHoldByteOrderMark(Text))
                Shown = WithByteOrderMarksShown(std::move(Shown));
            return Shown.toCaseFolded().toStdString();
        }
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    }
    return Key;
}


// Numbers first in value order, then every other text in byte order. This is
// a total order, so any mix of listing texts sorts to completion.
int CompareSizes(const std::optional<int64_t>& A, const std::string& TextA,
                 const std::optional<int64_t>& B, const std::string& TextB)
{
    if (A && B)
        return (*A > *B) - (*A < *B);
    if (A || B)
        return A ? -1 : 1;
    const int Result = TextA.compare(TextB);
    return (Result > 0) - (Result < 0);
}

// Characters of a text by 1-based position, clipped to the text: a short or
// odd date text yields a shorter key instead of a read past its end.
char CharAt(const std::string& Text, std::size_t Position)
{
    return Position >= 1 && Position <= Text.size() ? Text[Position - 1] : '\0';
}

std::string Mid(const std::string& Text, std::size_t Position, std::size_t Length)
{
    if (Position < 1 || Position > Text.size())
        return {};
    return Text.substr(Position - 1, Length);
}

std::string LastFive(const std::string& Text)
{
    return Text.size() <= 5 ? Text : Text.substr(Text.size() - 5);
}

// "m/" or "mm": the two-digit form and the step to the next part.
std::string TwoDigits(const std::string& Part, std::size_t& Step)
{
    if (CharAt(Part, 2) == '/') {
        Step = 2;
        return std::string("0") + Part[0];
    }
    Step = 3;
    return Part;
}

std::string YearFirstKey(const std::string& Date)
{
    return Mid(Date, 1, 4) + Mid(Date, 6, 2) + Mid(Date, 9, 2) + Mid(Date, 12, 2) + LastFive(Date);
}

std::string MonthFirstKey(const std::string& Date)
{
    std::size_t Step = 0;
    const std::string Month = TwoDigits(Mid(Date, 1, 2), Step);
    const std::size_t DayPosition = 1 + Step;
    const std::string Day = TwoDigits(Mid(Date, DayPosition, 2), Step);
    const std::size_t YearPosition = DayPosition + Step;
    const std::string Year = Mid(Date, YearPosition, 2);
    const std::string Century = Year < "70" ? "20" : "19";
    std::string Key = Century + Year + Month + Day + Mid(Date, YearPosition + 3, 2);
    // A one-digit hour took its ":" along; make it two digits.
    if (Key.size() >= 10 && Key[9] == ':') {
        Key[9] = Key[8];
        Key[8] = '0';
    }
    return Key + LastFive(Date);
}

QString TypeName(const QMimeDatabase& Database, const std::string& Name)
{
    return Database.mimeTypeForFile(QString::fromUtf8(Name), QMimeDatabase::MatchExtension).comment();
}

} // namespace

int TSkiffFileInfoList::Count() const
{
    return static_cast<int>(Columns[0].size());
}

void TSkiffFileInfoList::Add(const std::string& Name, const std::string& Attributes,
                             const std::string& Date, const std::string& Size,
                             const std::string& Link, const std::string& Owner,
                             const std::string& Group, const std::string& Description)
{
    Grow();
    ColumnOf(colSortKey).emplace_back();
    ColumnOf(colAttributes).push_back(Attributes);
    ColumnOf(colDate).push_back(Date);
    ColumnOf(colSize).push_back(Size);
    ColumnOf(colLink).push_back(Link);
    ColumnOf(colDescription).push_back(Description);
    ColumnOf(colName).push_back(Name);
    ColumnOf(colOwner).push_back(Owner);
    ColumnOf(colGroup).push_back(Group);
}

void TSkiffFileInfoList::Grow()
{
    // A long listing grows the columns many times. Doubling moves every
    // entry about twice and touches twice the memory the columns end with;
    // larger steps past a few thousand entries move them far less, and the
    // room reserved ahead costs nothing until it is used.
    const std::size_t Size = Columns[0].size();
    if (Size < Columns[0].capacity())
        return;
    const std::size_t Room = Size < 4096 ? std::max<std::size_t>(16, Size * 2) : Size * 8;
    for (auto& Column : Columns)
        Column.reserve(Room);
}

int TSkiffFileInfoList::AddInfo(const SkiffFileInfo& Info)
{
    Add(Info.Name, Info.Attributes, Info.Date, Info.Size, Info.Link, Info.Owner, Info.Group,
        Info.Description);
    return Count() - 1;
}

void TSkiffFileInfoList::Clear()
{
    for (auto& Column : Columns)
        Column.clear();
}

void TSkiffFileInfoList::Assign(const TSkiffFileInfoList& Source)
{
    if (&Source == this) {
        ClearColumn(colSortKey);
        return;
    }
    Columns = Source.Columns;
    ClearColumn(colSortKey);
}

void TSkiffFileInfoList::TakeFrom(TSkiffFileInfoList& Source)
{
    if (&Source == this)
        return;
    Columns = std::move(Source.Columns);
    Source.Columns = {};
    ClearColumn(colSortKey);
}

void TSkiffFileInfoList::GetInfo(int Index, SkiffFileInfo& Info) const
{
    Q_ASSERT_X(ValidIndex(Index), "TSkiffFileInfoList::GetInfo", "index out of range");
    if (!ValidIndex(Index))
        return;
    Info.Attributes = Field(Index, colAttributes);
    Info.Date = Field(Index, colDate);
    Info.Size = Field(Index, colSize);
    Info.Link = Field(Index, colLink);
    Info.Description = Field(Index, colDescription);
    Info.Name = Field(Index, colName);
    Info.Owner = Field(Index, colOwner);
    Info.Group = Field(Index, colGroup);
}

SkiffFileInfo TSkiffFileInfoList::GetInfo(int Index) const
{
    SkiffFileInfo Info;
    GetInfo(Index, Info);
    return Info;
}

int TSkiffFileInfoList::IndexOfExactName(const std::string& Name) const
{
    const auto& Names = ColumnOf(colName);
    const auto Found = std::find(Names.begin(), Names.end(), Name);
    return Found == Names.end() ? -1 : static_cast<int>(Found - Names.begin());
}

int TSkiffFileInfoList::IndexOfName(const std::string& Name, TNameEncoding Encoding) const
{
    // On a server that tells "a" from "A" the first name equal ignoring
    // case may be another entry altogether; the exact one is the one meant.
    const int Exact = IndexOfExactName(Name);
    if (Exact >= 0)
        return Exact;
    // Names are compared as the text they show: a lossy decoding would make
    // distinct names that are not UTF-8 look alike.
    const QString Wanted = ShownName(Encoding, Name);
    const auto& Names = ColumnOf(colName);
    for (std::size_t I = 0; I < Names.size(); ++I) {
        if (CompareTextIgnoreCase(ShownName(Encoding, Names[I]), Wanted) == 0)
            return static_cast<int>(I);
    }
    return -1;
}

const std::string& TSkiffFileInfoList::Field(int Index, int Column) const
{
    static const std::string Empty;
    Q_ASSERT_X(ValidIndex(Index) && ValidColumn(Column), "TSkiffFileInfoList::Field",
               "index or column out of range");
    if (!ValidIndex(Index) || !ValidColumn(Column))
        return Empty;
    return ColumnOf(Column)[static_cast<std::size_t>(Index)];
}

void TSkiffFileInfoList::SetField(int Index, int Column, const std::string& Text)
{
    Q_ASSERT_X(ValidIndex(Index) && ValidColumn(Column), "TSkiffFileInfoList::SetField",
               "index or column out of range");
    if (!ValidIndex(Index) || !ValidColumn(Column))
        return;
    ColumnOf(Column)[static_cast<std::size_t>(Index)] = Text;
}

void TSkiffFileInfoList::ClearColumn(int Column)
{
    Q_ASSERT_X(ValidColumn(Column), "TSkiffFileInfoList::ClearColumn", "column out of range");
    if (!ValidColumn(Column))
        return;
    for (auto& Text : ColumnOf(Column))
        Text.clear();
}

void TSkiffFileInfoList::Exchange(int I, int J)
{
    Q_ASSERT_X(ValidIndex(I) && ValidIndex(J), "TSkiffFileInfoList::Exchange", "index out of range");
    if (!ValidIndex(I) || !ValidIndex(J))
        return;
    for (auto& Column : Columns)
        std::swap(Column[static_cast<std::size_t>(I)], Column[static_cast<std::size_t>(J)]);
}

void TSkiffFileInfoList::Sort(int Column, bool Ascending, TNameEncoding Encoding)
{
    if (Count() <= 1 || Column < colAttributes || Column == colLink || Column > colType)
        return;
    ApplyOrder(SortedOrder(Column, Ascending, Encoding));
}

std::string TSkiffFileInfoList::DateSortKey(const std::string& Date)
{
    return CharAt(Date, 5) == '-' ? YearFirstKey(Date) : MonthFirstKey(Date);
}

bool TSkiffFileInfoList::ValidColumn(int Column)
{
    return Column >= colSortKey && Column <= colGroup;
}

bool TSkiffFileInfoList::ValidIndex(int Index) const
{
    return Index >= 0 && Index < Count();
}

TSkiffFileInfoList::TColumn& TSkiffFileInfoList::ColumnOf(int Column)
{
    return Columns[static_cast<std::size_t>(Column + 1)];
}

const TSkiffFileInfoList::TColumn& TSkiffFileInfoList::ColumnOf(int Column) const
{
    return Columns[static_cast<std::size_t>(Column + 1)];
}

// The order of the entries after the sort, as a permutation of their indexes.
// Every compared text is worked out once; the comparison is a total order, so
// the sort always completes with every entry in place.
std::vector<int> TSkiffFileInfoList::SortedOrder(int Column, bool Ascending, TNameEncoding Encoding)
{
    std::vector<int> Order(static_cast<std::size_t>(Count()));
    std::iota(Order.begin(), Order.end(), 0);
    const int Direction = Ascending ? 1 : -1;

    if (Column == colSize) {
        const auto& Sizes = ColumnOf(colSize);
        std::vector<std::optional<int64_t>> Values;
        Values.reserve(Sizes.size());
        for (const auto& Text : Sizes)
            Values.push_back(SizeTextValue(Text));
        std::sort(Order.begin(), Order.end(), [&](int A, int B) {
            const int Result = CompareSizes(Values[A], Sizes[A], Values[B], Sizes[B]);
            return Result != 0 ? Direction * Result < 0 : A < B;
        });
        return Order;
    }

    std::vector<std::string> Keys;
    Keys.reserve(Order.size());
    if (Column == colDate) {
        // The keys stay behind in the sort-key column, moving with their entries.
        auto& SortKeys = ColumnOf(colSortKey);
        const auto& Dates = ColumnOf(colDate);
        for (std::size_t I = 0; I < Dates.size(); ++I)
            SortKeys[I] = DateSortKey(Dates[I]);
        for (const auto& Key : SortKeys)
            Keys.push_back(FoldedKey(Key, TNameEncoding::Utf8));
    } else if (Column == colType) {
        // Type names are this program's own UTF-8 text.
        const QMimeDatabase Database;
        for (const auto& Name : ColumnOf(colName))
            Keys.push_back(FoldedKey(TypeName(Database, Name).toStdString(), TNameEncoding::Utf8));
    } else {
        for (const auto& Text : ColumnOf(Column))
            Keys.push_back(FoldedKey(Text, Encoding));
    }
    // Each text is folded once per sort rather than at every comparison;
    // equal keys keep their listing order.
    std::sort(Order.begin(), Order.end(), [&](int A, int B) {
        const int Result = Keys[static_cast<std::size_t>(A)].compare(Keys[static_cast<std::size_t>(B)]);
        if (Result != 0)
            return Direction * Result < 0;
        return A < B;
    });
    return Order;
}

void TSkiffFileInfoList::ApplyOrder(const std::vector<int>& Order)
{
    // Entry I takes what entry Order[I] held. The permutation is applied in
    // place, cycle by cycle, so a sort allocates no second set of columns.
    std::vector<bool> Placed(Order.size(), false);
    for (std::size_t Start = 0; Start < Order.size(); ++Start) {
        if (Placed[Start] || static_cast<std::size_t>(Order[Start]) == Start)
            continue;
        for (auto& Column : Columns) {
            std::string Held = std::move(Column[Start]);
            std::size_t I = Start;
            for (;;) {
                const auto From = static_cast<std::size_t>(Order[I]);
                if (From == Start) {
                    Column[I] = std::move(Held);
                    break;
                }
                Column[I] = std::move(Column[From]);
                I = From;
            }
        }
        for (std::size_t I = Start; !Placed[I]; I = static_cast<std::size_t>(Order[I]))
            Placed[I] = true;
    }
}

std::optional<int64_t> SizeTextValue(const std::string& Text)
{
    if (Text.empty())
        return std::nullopt;
    int64_t Value = 0;
    for (const char C : Text) {
        if (C < '0' || C > '9')
            return std::nullopt;
        const int Digit = C - '0';
        if (Value > (std::numeric_limits<int64_t>::max() - Digit) / 10)
            return std::nullopt;
        Value = Value * 10 + Digit;
    }
    return Value;
}

} // namespace lb
