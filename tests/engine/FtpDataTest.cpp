// Remote entry lists: storage, look-up by name, the date sort key and the sort
// by every column (rows move as a whole, sizes by value, names ignoring case).
#include "engine/FtpData.h"

#include <QMimeDatabase>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lb::test {
namespace {

using List = TSkiffFileInfoList;

// The sort key has column number -1 and the eight visible fields run from 0 (attributes) to 7
// (group), so a test can use Column + 1 as an index into a table of nine expected texts. The sort
// key is in this list but not in Rows().
constexpr int StoredColumns[] = {List::colSortKey, List::colAttributes, List::colDate, List::colSize,
                                 List::colLink, List::colDescription, List::colName, List::colOwner,
                                 List::colGroup};
constexpr int SortCodes[] = {List::colAttributes, List::colDate, List::colSize, List::colLink,
                             List::colDescription, List::colName, List::colOwner, List::colGroup,
                             List::colType};

// Only name, size and date can be set; the other fields stay empty. The default size "0" is a
// number, so an entry made from a name alone never counts as a non-numeric size.
SkiffFileInfo Entry(const std::string& Name, const std::string& Size = "0", const std::string& Date = "")
{
    SkiffFileInfo Info;
    Info.Name = Name;
    Info.Size = Size;
    Info.Date = Date;
    return Info;
}

// "f0", "f1"...: appended rather than concatenated, which g++ 12 warns about
// wrongly (-Wrestrict) in optimised builds.
std::string Numbered(const char* Prefix, std::size_t N)
{
    std::string Text(Prefix);
    Text += std::to_string(N);
    return Text;
}

// The eight stored fields of every entry, in list order.
std::vector<std::vector<std::string>> Rows(const List& L)
{
    // The sort key is left out on purpose: a date sort fills it and Assign empties it, so rows
    // compared before and after would differ although no entry changed. As attributes are column
    // 0, a row can be indexed by column number, as RowOrder() does with colName.
    std::vector<std::vector<std::string>> Result;
    for (int I = 0; I < L.Count(); ++I) {
        std::vector<std::string> Row;
        for (int Column = List::colAttributes; Column <= List::colGroup; ++Column)
            Row.push_back(L.Field(I, Column));
        Result.push_back(Row);
    }
    return Result;
}

// Unlike Rows(), this reads any single column, so it is also the way to check what the sort keys
// hold.
std::vector<std::string> ColumnTexts(const List& L, int Column)
{
    std::vector<std::string> Result;
    for (int I = 0; I < L.Count(); ++I)
        Result.push_back(L.Field(I, Column));
    return Result;
}

// The names "f0", "f1"... record where each size stood in the input. After a sort they show
// whether a size still belongs to its entry, and since they are unique they reveal an entry that
// was doubled.
List ListOfSizes(const std::vector<std::string>& Sizes)
{
    List L;
    for (std::size_t I = 0; I < Sizes.size(); ++I)
        L.AddInfo(Entry(Numbered("f", I), Sizes[I]));
    return L;
}

// ---------------------------------------------------------------- storage

TEST(FtpDataStore, AddKeepsEveryFieldInItsColumnWithAnEmptySortKey)
{
    List L;
    // Add takes its arguments as name, attributes, date, size, link, owner, group, description,
    // which is not the column order. All eight are strings, so a swapped pair would compile;
    // distinct texts make it show up here.
    L.Add("name", "-rw-r--r--", "2003-01-15 10:30", "1234", "-> target", "owner", "group", "desc");
    SkiffFileInfo Info;
    Info.Attributes = "a";
    Info.Date = "d";
    Info.Size = "s";
    Info.Link = "l";
    Info.Description = "x";
    Info.Name = "n";
    Info.Owner = "o";
    Info.Group = "g";
    Info.FileType = "not stored";
    // AddInfo returns the index of the new entry, 1 here because Add has already filled index 0.
    EXPECT_EQ(L.AddInfo(Info), 1);

    ASSERT_EQ(L.Count(), 2);
    // Expected texts in column order, starting with the sort key at position 0. A new entry has no
    // key until a date sort or SetField writes one.
    const std::vector<std::string> First = {"", "-rw-r--r--", "2003-01-15 10:30", "1234", "-> target",
                                            "desc", "name", "owner", "group"};
    const std::vector<std::string> Second = {"", "a", "d", "s", "l", "x", "n", "o", "g"};
    for (int Column : StoredColumns) {
        EXPECT_EQ(L.Field(0, Column), First[Column + 1]) << "column " << Column;
        EXPECT_EQ(L.Field(1, Column), Second[Column + 1]) << "column " << Column;
    }
}

TEST(FtpDataStore, GetInfoCopiesTheStoredFieldsAndLeavesFileType)
{
    List L;
    L.Add("name", "attr", "date", "size", "link", "owner", "group", "desc");
    SkiffFileInfo Info;
    Info.FileType = "caller's type";
    Info.Name = "old";
    // This overload overwrites the stored fields of a record the caller already holds, so the old
    // name goes. FileType has no column to be read from and must survive.
    L.GetInfo(0, Info);
    EXPECT_EQ(Info.FileType, "caller's type");
    EXPECT_EQ(Info.Name, "name");
    EXPECT_EQ(Info.Attributes, "attr");
    EXPECT_EQ(Info.Date, "date");
    EXPECT_EQ(Info.Size, "size");
    EXPECT_EQ(Info.Link, "link");
    EXPECT_EQ(Info.Owner, "owner");
    EXPECT_EQ(Info.Group, "group");
    EXPECT_EQ(Info.Description, "desc");
    // The overload that returns a new record has no earlier FileType to keep, so it is empty.
    EXPECT_TRUE(L.GetInfo(0).FileType.empty());
}

TEST(FtpDataStore, ClearEmptiesAndTheListIsReusable)
{
    List L;
    L.AddInfo(Entry("a"));
    L.AddInfo(Entry("b"));
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.IndexOfName("a"), -1);
    // Numbering starts again at 0 after Clear; an index left over from the removed entries would
    // show here.
    EXPECT_EQ(L.AddInfo(Entry("c")), 0);
    EXPECT_EQ(L.Field(0, List::colName), "c");
}

// Past some tens of thousands of entries the columns live in large blocks of
// their own; every entry stays whole through growth, sort, copy and move.
TEST(FtpDataStore, AVeryLongListKeepsEveryEntryThroughSortCopyAndMove)
{
    constexpr int Count = 40000;
    List L;
    for (int I = 0; I < Count; ++I) {
        // 7919 shares no factor with 40000, so the products modulo 40000 give every number from 0
        // to 39999 exactly once, in scattered order: 1 gives 7919, 6 gives 47514 - 40000 = 7514.
        const std::string N = std::to_string(static_cast<int64_t>(I) * 7919 % Count);
        L.Add("name" + N, "-rw-r--r--", "Jan 01  2024", N, "", "owner" + N, "group", "");
    }
    ASSERT_EQ(L.Count(), Count);
    L.Sort(List::colSize, true);
    for (const int I : {0, 1, Count / 2, Count - 1}) {
        const std::string N = std::to_string(I);
        EXPECT_EQ(L.Field(I, List::colSize), N);
        EXPECT_EQ(L.Field(I, List::colName), "name" + N);
        EXPECT_EQ(L.Field(I, List::colOwner), "owner" + N);
    }
    List Copy;
    Copy.Assign(L);
    List Moved;
    // TakeFrom empties its source, while Assign leaves it alone. Copy is checked only after this
    // move, so it must hold entries of its own and not depend on L.
    Moved.TakeFrom(L);
    EXPECT_EQ(L.Count(), 0);
    ASSERT_EQ(Moved.Count(), Count);
    ASSERT_EQ(Copy.Count(), Count);
    EXPECT_EQ(Moved.Field(Count - 1, List::colName), "name" + std::to_string(Count - 1));
    EXPECT_EQ(Copy.IndexOfName("name12345"), 12345);
}

TEST(FtpDataStore, SetFieldAndClearColumnTouchOnlyTheirField)
{
    List L;
    L.Add("one", "a1", "d1", "1", "", "o1", "g1", "desc1");
    L.Add("two", "a2", "d2", "2", "", "o2", "g2", "desc2");
    L.SetField(1, List::colDescription, "changed");
    L.SetField(0, List::colSortKey, "key");
    EXPECT_EQ(L.Field(1, List::colDescription), "changed");
    EXPECT_EQ(L.Field(0, List::colDescription), "desc1");
    EXPECT_EQ(L.Field(0, List::colSortKey), "key");

    // ClearColumn blanks one field in every entry but removes no entry, and the key set above
    // stays because it is a column of its own.
    L.ClearColumn(List::colDescription);
    EXPECT_EQ(ColumnTexts(L, List::colDescription), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(ColumnTexts(L, List::colName), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(ColumnTexts(L, List::colGroup), (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(L.Field(0, List::colSortKey), "key");
}

TEST(FtpDataStore, ExchangeSwapsAllNineColumns)
{
    List L;
    L.Add("n0", "a0", "d0", "s0", "l0", "o0", "g0", "x0");
    L.Add("n1", "a1", "d1", "s1", "l1", "o1", "g1", "x1");
    // Add leaves the sort keys empty, so they are set by hand. Without them back() below would be
    // called on an empty string, and the ninth column would go untested.
    L.SetField(0, List::colSortKey, "k0");
    L.SetField(1, List::colSortKey, "k1");
    L.Exchange(0, 1);
    for (int Column : StoredColumns) {
        EXPECT_EQ(L.Field(0, Column).back(), '1') << "column " << Column;
        EXPECT_EQ(L.Field(1, Column).back(), '0') << "column " << Column;
    }
    // Exchanging an entry with itself must leave it whole; a swap that moves texts out before
    // putting them back could lose them.
    L.Exchange(1, 1);
    EXPECT_EQ(L.Field(1, List::colName), "n0");
}

TEST(FtpDataStore, AssignFiveIntoThreeLeavesTheFiveInOrderWithEmptySortKeys)
{
    List Source;
    // The dates are already in ascending order under their keys, so the sort below writes keys
    // without moving entries, and s0 to s4 stay in place.
    const std::vector<std::string> Dates = {"1/1/80 12:00", "2003-01-15 10:30", "01-15-03 10:30 AM",
                                            "1999-12-31 23:59", "2000-02-29 00:00"};
    for (std::size_t I = 0; I < Dates.size(); ++I)
        Source.Add(Numbered("s", I), "a", Dates[I], std::to_string(I), "", "o", "g", "d");
    Source.Sort(List::colDate, true); // leaves keys in the source's sort-key column
    ASSERT_FALSE(Source.Field(0, List::colSortKey).empty());

    List Target;
    for (const char* Name : {"t0", "t1", "t2"})
        Target.AddInfo(Entry(Name));
    // Index 2 exists in both lists, so this key would survive if Assign copied only the eight
    // visible fields over the old entries.
    Target.SetField(2, List::colSortKey, "stale");
    Target.Assign(Source);

    ASSERT_EQ(Target.Count(), 5);
    EXPECT_EQ(Rows(Target), Rows(Source));
    EXPECT_EQ(ColumnTexts(Target, List::colSortKey), std::vector<std::string>(5));
    EXPECT_EQ(Target.IndexOfName("t0"), -1);
}

// Assigning a list to itself must not lose its entries (clear-then-copy would).
TEST(FtpDataStore, AssignToItselfKeepsTheEntries)
{
    List L;
    L.AddInfo(Entry("a", "1"));
    L.AddInfo(Entry("b", "2"));
    L.SetField(0, List::colSortKey, "key");
    const auto Before = Rows(L);
    const List& Same = L;
    L.Assign(Same);
    EXPECT_EQ(Rows(L), Before);
    // Assigning a list to itself still has the usual effect on sort keys: the entries stay and the
    // keys are emptied.
    EXPECT_EQ(L.Field(0, List::colSortKey), "");
}

// Indexes out of range are a caller's error: debug builds stop at once;
// release builds read empty texts and change nothing.
TEST(FtpDataStoreDeathTest, OutOfRangeIsCaughtOrHarmless)
{
    List L;
    L.Add("only", "a", "d", "1", "", "o", "g", "x");
#ifdef QT_NO_DEBUG
    const auto Before = Rows(L);
    EXPECT_EQ(L.Field(1, List::colName), "");
    EXPECT_EQ(L.Field(-1, List::colName), "");
    // 8 is one past the group column and -2 one below the sort key, the nearest invalid column on
    // each side. -1 would be valid here as a column, though not as an entry index.
    EXPECT_EQ(L.Field(0, 8), "");
    EXPECT_EQ(L.Field(0, -2), "");
    L.SetField(1, List::colName, "x");
    L.SetField(0, 8, "x");
    L.ClearColumn(9);
    L.Exchange(0, 1);
    L.Exchange(-1, 0);
    SkiffFileInfo Info;
    Info.Name = "untouched";
    L.GetInfo(5, Info);
    EXPECT_EQ(Info.Name, "untouched");
    EXPECT_EQ(L.GetInfo(-1).Name, "");
    EXPECT_EQ(Rows(L), Before);
#else
    // The threadsafe style starts the test program afresh for each death test instead of
    // continuing in a forked copy, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(L.Field(1, List::colName), "out of range");
    EXPECT_DEATH(L.SetField(0, 8, "x"), "out of range");
    EXPECT_DEATH(L.Exchange(0, 1), "out of range");
    EXPECT_DEATH(L.GetInfo(-1), "out of range");
#endif
}

// ---------------------------------------------------------------- names

// An exact name wins wherever it stands; only without one does the first
// name equal ignoring case answer.
TEST(FtpDataNames, IndexOfNamePrefersTheExactNameThenIgnoresCase)
{
    // Indexes 0 to 6 in this order. "README" finds the exact name at 2 although "Readme" at 1 also
    // matches ignoring case, while "readme" has no exact match and gets the first loose one, 1.
    // Likewise "a" gives 6, not the "A" at 5.
    List L;
    for (const char* Name : {"a.txt", "Readme", "README", "", "ÄRGER.txt", "A", "a"})
        L.AddInfo(Entry(Name));
    struct Case {
        const char* Wanted;
        int Index; // IndexOfName
        int Exact; // IndexOfExactName
    } const Cases[] = {
        {"readme", 1, -1}, {"README", 2, 2},  {"Readme", 1, 1},   {"A.TXT", 0, -1},  {"ärger.TXT", 4, -1},
        {"", 3, 3},        {"readm", -1, -1}, {"readme ", -1, -1}, {"b.txt", -1, -1}, {"a", 6, 6},
        {"A", 5, 5},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(L.IndexOfName(C.Wanted), C.Index) << C.Wanted;
        EXPECT_EQ(L.IndexOfExactName(C.Wanted), C.Exact) << C.Wanted;
    }
    EXPECT_EQ(List().IndexOfName(""), -1);
    EXPECT_EQ(List().IndexOfExactName(""), -1);
}

// ---------------------------------------------------------------- date keys

TEST(FtpDataDateKey, KnownForms)
{
    // A full key is four digits of year, two each of month, day and hour, then the last five
    // characters of the text. "01-15-03 10:30 AM" gives 2003, 01, 15, 10 and "30 AM"; "1/1/80
    // 1:00" gives 1980, 01, 01, 01 and " 1:00", where the space belongs to the last five
    // characters.
    struct Case {
        const char* Date;
        const char* Key;
    } const Cases[] = {
        {"1/1/80 12:00", "198001011212:00"},
        {"01-15-03 10:30 AM", "200301151030 AM"},
        {"12-31-99 11:59 PM", "199912311159 PM"},
        {"2003-01-15 10:30", "200301151010:30"},
        {"1999-12-31 23:59", "199912312323:59"},
        {"1/1/80 1:00", "1980010101 1:00"}, // one-digit hour
        {"12/5/69 09:00", "206912050909:00"}, // "69" sorts below "70": 2069
    };
    for (const auto& C : Cases)
        EXPECT_EQ(List::DateSortKey(C.Date), C.Key) << C.Date;
}

// Short and odd texts get a key without reading past their end (the sanitizer
// build checks the reads).
TEST(FtpDataDateKey, OddTextsGetAKey)
{
    const char* const Odd[] = {"", "1", "1/", "1/1", "abc", "----", "abcd-", "2003-", "2003-01-1",
                               "1/1/8", "1/1/80", "//////", "/", "12345", " ", "1-1-1 1:1"};
    for (const char* Date : Odd) {
        const std::string Key = List::DateSortKey(Date);
        EXPECT_EQ(Key, List::DateSortKey(Date)) << Date;
        // 15 is the length of a full key: 4 + 2 + 2 + 2 for year, month, day and hour, plus the
        // five characters at the end. Odd texts may give less but never more.
        EXPECT_LE(Key.size(), 15u) << Date;
    }
    // The first four characters stand as the year, month, day and hour add nothing, and the last
    // five characters, here the whole text, follow: "abcd" and "abcd-".
    EXPECT_EQ(List::DateSortKey("abcd-"), "abcdabcd-");
    // A text shorter than five characters is appended whole. The literal is split to set that
    // tail, "1/1", apart from the part built before it.
    EXPECT_EQ(List::DateSortKey("1/1"), "20011" "1/1");
}

// ---------------------------------------------------------------- sorting

// Four rows whose order differs per column. Sorting by any column both ways
// must move each row as a whole and order by that column.
class FtpDataSortColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // EveryColumnBothWays calls SetUp again for each column, so entries from the previous
        // round must go first or the rows would pile up.
        L.Clear();
        // Name, attributes, date, size, link, owner, group, description.
        L.Add("beta.txt", "drwxr-xr-x", "2003-01-15 10:30", "10", "", "zed", "staff", "Gamma");
        L.Add("Alpha.png", "-rw-r--r--", "1/1/80 12:00", "9", "-> /x", "root", "wheel", "alpha");
        // This size does not fit in 32 bits, and "007" below must count as 7. Compared as texts,
        // "10" would come before "9", so the expected size order only results from comparing
        // values.
        L.Add("gamma.html", "lrwxrwxrwx", "1999-12-31 23:59", "3000000000", "-> y", "Mike", "adm", "delta");
        L.Add("delta.mp3", "-r--------", "01-15-03 09:30 AM", "007", "", "amy", "Users", "Beta");
        Original = Rows(L);
    }

    // The original row index of every entry, after checking that each entry
    // still carries all the fields of that one row.
    std::vector<int> RowOrder() const
    {
        std::vector<int> Order;
        const auto Now = Rows(L);
        for (const auto& Row : Now) {
            // The whole row is searched for, not just its name. The four rows differ, so a match
            // gives one clear index, and a row mixed from two entries is not found at all.
            const auto Found = std::find(Original.begin(), Original.end(), Row);
            EXPECT_NE(Found, Original.end()) << "an entry's fields were split: " << Row[List::colName];
            Order.push_back(static_cast<int>(Found - Original.begin()));
        }
        return Order;
    }

    List L;
    std::vector<std::vector<std::string>> Original;
};

TEST_F(FtpDataSortColumns, EveryColumnBothWays)
{
    struct Case {
        int Column;
        // Original row indexes in the expected order. By size the values are 7, 9, 10 and
        // 3000000000, which are rows 3, 1, 0, 2; by date row 3 precedes row 0 because both fall on
        // 2003-01-15 and hour 09 sorts before 10.
        std::vector<int> Ascending;
    } const Cases[] = {
        {List::colAttributes, {3, 1, 0, 2}},
        {List::colDate, {1, 2, 3, 0}},
        {List::colSize, {3, 1, 0, 2}},
        {List::colDescription, {1, 3, 2, 0}},
        {List::colName, {1, 0, 3, 2}},
        {List::colOwner, {3, 2, 1, 0}},
        {List::colGroup, {2, 0, 3, 1}},
    };
    for (const auto& C : Cases) {
        SetUp();
        L.Sort(C.Column, true);
        EXPECT_EQ(RowOrder(), C.Ascending) << "ascending by " << C.Column;
        L.Sort(C.Column, false);
        // No column here has two equal values, so the descending order must be the exact reverse.
        // With ties the order of equal rows would have to be left open, as the size and name tests
        // below do.
        std::vector<int> Descending(C.Ascending.rbegin(), C.Ascending.rend());
        EXPECT_EQ(RowOrder(), Descending) << "descending by " << C.Column;
    }
}

TEST_F(FtpDataSortColumns, LinkCodeAndUnknownCodesChangeNothing)
{
    for (int Code : {int(List::colLink), int(List::colSortKey), 9, 100, -5}) {
        for (bool Ascending : {true, false}) {
            L.Sort(Code, Ascending);
            EXPECT_EQ(RowOrder(), (std::vector<int>{0, 1, 2, 3})) << Code;
        }
    }
    // Sorts that do nothing must not write keys either.
    EXPECT_EQ(ColumnTexts(L, List::colSortKey), std::vector<std::string>(4));
}

TEST_F(FtpDataSortColumns, DateSortLeavesEachEntrysKeyWithIt)
{
    L.Sort(List::colDate, false);
    // The keys remain in the list after the sort. Working each one out again from the entry's own
    // date shows that the key moved along with its row.
    for (int I = 0; I < L.Count(); ++I)
        EXPECT_EQ(L.Field(I, List::colSortKey), List::DateSortKey(L.Field(I, List::colDate)));
}

// The type name comes from the MIME database by extension; whatever its texts,
// entries must end ordered by them and move as whole rows.
TEST_F(FtpDataSortColumns, TypeNameOrdersByTheTypeOfTheName)
{
    const QMimeDatabase Database;
    const auto TypeOf = [&](int I) {
        // MatchExtension looks at the name alone, so none of these files needs to exist.
        return Database
            .mimeTypeForFile(QString::fromUtf8(L.Field(I, List::colName)), QMimeDatabase::MatchExtension)
            .comment();
    };
    for (bool Ascending : {true, false}) {
        L.Sort(List::colType, Ascending);
        const auto Order = RowOrder();
        EXPECT_EQ(Order.size(), 4u);
        for (int I = 0; I + 1 < L.Count(); ++I) {
            // The type texts depend on the MIME database and language of the machine, so no fixed
            // order is expected. Checking neighbours is enough, and equal texts are allowed in
            // both directions.
            const int Result = TypeOf(I).compare(TypeOf(I + 1), Qt::CaseInsensitive);
            EXPECT_TRUE(Ascending ? Result <= 0 : Result >= 0)
                << TypeOf(I).toStdString() << " / " << TypeOf(I + 1).toStdString();
        }
    }
}

TEST(FtpDataSort, EmptyAndSingleEntryListsAreLeftAsTheyAre)
{
    List Empty;
    List One;
    One.Add("x", "a", "1/1/80 12:00", "5/6", "-> y", "o", "g", "d");
    const auto Before = Rows(One);
    // The range takes in every column code as well as codes with no column, on both sides.
    for (int Code = -2; Code <= 10; ++Code) {
        for (bool Ascending : {true, false}) {
            Empty.Sort(Code, Ascending);
            One.Sort(Code, Ascending);
            EXPECT_EQ(Empty.Count(), 0);
            EXPECT_EQ(Rows(One), Before);
        }
    }
    // The loop included a date sort, yet no key was written: a list of one entry is left alone
    // before keys are made.
    EXPECT_EQ(One.Field(0, List::colSortKey), "");
}

// Names ignore case; byte-equal and case-equal names compare equal; an empty
// name comes first in an ascending sort.
TEST(FtpDataSort, NamesIgnoreCase)
{
    struct Case {
        std::vector<std::string> Names;
        std::vector<std::string> Ascending; // "ABC"/"abc" ties shown in input order
    } const Cases[] = {
        {{"b", "A"}, {"A", "b"}},
        {{"B", "a"}, {"a", "B"}},
        {{"a", ""}, {"", "a"}},
        {{"b", "", "A", ""}, {"", "", "A", "b"}},
    };
    for (const auto& C : Cases) {
        List L;
        for (const auto& Name : C.Names)
            L.AddInfo(Entry(Name));
        L.Sort(List::colName, true);
        EXPECT_EQ(ColumnTexts(L, List::colName), C.Ascending);
        L.Sort(List::colName, false);
        // Reversing the expected list works because the only ties in these cases are empty names,
        // which look the same in either order.
        EXPECT_EQ(ColumnTexts(L, List::colName),
                  std::vector<std::string>(C.Ascending.rbegin(), C.Ascending.rend()));
    }

    List Ties;
    for (const char* Name : {"ABC", "b", "abc", "ABC", "a"})
        Ties.AddInfo(Entry(Name));
    Ties.Sort(List::colName, true);
    auto Names = ColumnTexts(Ties, List::colName);
    EXPECT_EQ(Names.front(), "a");
    EXPECT_EQ(Names.back(), "b");
    // "ABC", "abc" and "ABC" compare equal, so their order after the sort is not fixed. Only the
    // three in the middle are put in byte order, capitals first, before the comparison; "a" and
    // "b" must already be at the ends.
    std::sort(Names.begin() + 1, Names.end() - 1);
    EXPECT_EQ(Names, (std::vector<std::string>{"a", "ABC", "ABC", "abc", "b"}));
}

TEST(FtpDataSort, DatesDescendingAndAscending)
{
    List L;
    for (const char* Date : {"1999-12-31 23:59", "1/1/80 12:00", "2003-01-15 10:30"})
        L.AddInfo(Entry(Date, "0", Date));
    L.Sort(List::colDate, false);
    EXPECT_EQ(ColumnTexts(L, List::colDate),
              (std::vector<std::string>{"2003-01-15 10:30", "1999-12-31 23:59", "1/1/80 12:00"}));
    // The second sort starts from the descending result, so every entry has to move past the
    // middle one again and not just stay where it was.
    L.Sort(List::colDate, true);
    EXPECT_EQ(ColumnTexts(L, List::colDate),
              (std::vector<std::string>{"1/1/80 12:00", "1999-12-31 23:59", "2003-01-15 10:30"}));
}

// Sizes: numbers by value (64-bit, leading zeros allowed), then every text
// that is not a number, by its bytes. Nothing is lost whatever the texts.
TEST(FtpDataSort, SizesNumbersByValueThenOtherTexts)
{
    // "99999999999999999999" is above the largest 64-bit value and "-1" has a sign, so both count
    // as texts. The texts then sort by bytes: "", "-1", "5/6", the long digits, "x".
    const std::vector<std::string> Input = {"5/6", "", "3000000000", "007", "7", "10", "9", "x",
                                            "99999999999999999999", "2147483648", "-1"};
    List L = ListOfSizes(Input);
    L.Sort(List::colSize, true);
    auto Sizes = ColumnTexts(L, List::colSize);
    ASSERT_EQ(Sizes.size(), Input.size());
    // '007' and '7' are equal: either order.
    ASSERT_TRUE((Sizes[0] == "007" && Sizes[1] == "7") || (Sizes[0] == "7" && Sizes[1] == "007"));
    const std::vector<std::string> Rest(Sizes.begin() + 2, Sizes.end());
    EXPECT_EQ(Rest, (std::vector<std::string>{"9", "10", "2147483648", "3000000000", "", "-1", "5/6",
                                              "99999999999999999999", "x"}));
    EXPECT_TRUE(std::is_permutation(Sizes.begin(), Sizes.end(), Input.begin()));

    L.Sort(List::colSize, false);
    Sizes = ColumnTexts(L, List::colSize);
    EXPECT_EQ(Sizes.front(), "x");
    // Descending ends with 9 and then the two equal sizes "7" and "007" in either order, so 9 is
    // third from the end.
    EXPECT_EQ(Sizes[Sizes.size() - 3], "9");
    EXPECT_TRUE(std::is_permutation(Sizes.begin(), Sizes.end(), Input.begin()));
    // Each entry keeps its own name.
    for (int I = 0; I < L.Count(); ++I) {
        // No size text occurs twice in the input, so its position there is also the number in the
        // name the entry was given.
        const auto At = std::find(Input.begin(), Input.end(), L.Field(I, List::colSize));
        EXPECT_EQ(L.Field(I, List::colName), Numbered("f", static_cast<std::size_t>(At - Input.begin())));
    }
}

// A long list of mixed size texts, many equal, sorts to completion with every
// entry kept, in both directions.
TEST(FtpDataSort, LongMixedSizeListKeepsEveryEntry)
{
    // The values lie around the limits: 9223372036854775807 is the largest signed 64-bit number,
    // and 18446744073709551616 is one more than the largest unsigned one, so it counts as text.
    // "0" and "00" are different texts of equal value.
    const std::vector<std::string> Pool = {"5/6", "", "0", "00", "1", "10", "2", "x", "4294967296",
                                           "18446744073709551616", "12/40", "9223372036854775807"};
    std::vector<std::string> Input;
    unsigned Seed = 12345;
    for (int I = 0; I < 600; ++I) {
        // A fixed seed gives the same list on every run, and unsigned overflow wraps by
        // definition. The upper bits are used below because the low bits of such a generator
        // repeat after a short cycle.
        Seed = Seed * 1103515245u + 12345u;
        Input.push_back(Pool[(Seed >> 16) % Pool.size()]);
    }
    for (bool Ascending : {true, false}) {
        List L = ListOfSizes(Input);
        L.Sort(List::colSize, Ascending);
        const auto Sizes = ColumnTexts(L, List::colSize);
        EXPECT_TRUE(std::is_permutation(Sizes.begin(), Sizes.end(), Input.begin()));
        std::vector<std::string> Names = ColumnTexts(L, List::colName);
        std::sort(Names.begin(), Names.end());
        // Every name was unique when added, so two equal neighbours after sorting would mean an
        // entry was copied over another.
        EXPECT_EQ(std::adjacent_find(Names.begin(), Names.end()), Names.end());
        // Numbers come before (ascending) or after (descending) the other texts.
        const auto IsNumber = [](const std::string& S) {
            // The limit of 19 digits suits this pool: it accepts 9223372036854775807 and leaves
            // out the 20 digits of 18446744073709551616.
            return !S.empty() && S.size() < 20 && std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
        };
        // Read backwards, a descending list must also have its numbers first, so the same test
        // serves both directions.
        const bool Partitioned = Ascending ? std::is_partitioned(Sizes.begin(), Sizes.end(), IsNumber)
                                           : std::is_partitioned(Sizes.rbegin(), Sizes.rend(), IsNumber);
        EXPECT_TRUE(Partitioned);
    }
}

// Odd date texts still sort to completion and keep every entry.
TEST(FtpDataSort, OddDatesSortWithoutLosingEntries)
{
    const std::vector<std::string> Dates = {"", "1/1", "abc", "2003-", "1/1/80 12:00", "abcd-", "/", "1"};
    List L;
    for (std::size_t I = 0; I < Dates.size(); ++I)
        L.AddInfo(Entry(Numbered("n", I), "0", Dates[I]));
    L.Sort(List::colDate, true);
    const auto Sorted = ColumnTexts(L, List::colDate);
    EXPECT_TRUE(std::is_permutation(Sorted.begin(), Sorted.end(), Dates.begin()));
    for (int I = 0; I + 1 < L.Count(); ++I) {
        // The stored keys are compared, not the date texts, whose own order means nothing here.
        // Case is ignored, and equal keys may stand side by side.
        const QString A = QString::fromUtf8(L.Field(I, List::colSortKey));
        const QString B = QString::fromUtf8(L.Field(I + 1, List::colSortKey));
        EXPECT_LE(A.compare(B, Qt::CaseInsensitive), 0);
    }
}

} // namespace
} // namespace lb::test
