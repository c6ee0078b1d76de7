/*
 * Checks how one line of an FTP directory listing becomes a TListEntry, first through the word,
 * date and link helpers and then through ParseListLine for the Unix, DOS, EPLF, VM and VMS
 * layouts. Tables of lines go through CheckTable, which compares the whole entry with one built by
 * Entry. The parse state matters as much as the line: its Today gives a year to dates that name
 * none, and its PendingVmsLine holds a VMS name until the details arrive. Today is therefore set
 * before parsing, and tests of lines that depend on each other keep one state across calls.
 */
#include "engine/FtpParse.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lb {

// Readable failures for the table comparisons below.
void PrintTo(const TListEntry& E, std::ostream* Os)
{
    *Os << "{Name '" << E.Name << "', Size '" << E.Size << "', Date '" << E.Date << "', Link '" << E.Link
        << "', Attributes '" << E.Attributes << "', Owner '" << E.Owner << "', Group '" << E.Group
        << "', IsFolder " << E.IsFolder << "}";
}

// Stands in lb, outside the unnamed namespace, because EXPECT_EQ finds the operator through the
// namespace of its arguments.
bool operator==(const TListEntry& A, const TListEntry& B)
{
    // A field added to TListEntry has to be added here too, or the tables will pass whatever the
    // parser puts in it.
    return A.Name == B.Name && A.Size == B.Size && A.Date == B.Date && A.Link == B.Link
        && A.Attributes == B.Attributes && A.Owner == B.Owner && A.Group == B.Group && A.IsFolder == B.IsFolder;
}

namespace test {
namespace {

// Mid-year, so that undated lines fall on both sides of it: Jan 15 10:30 is read as 2026, while
// Dec 31 23:59 would still lie ahead and is read as 2025.
const TCalendarDate Today{2026, 6, 15};
// Expected wherever the parser gives no date: the VM and VMS rows, and EPLF rows without a usable
// "m" fact.
const std::string Unreadable = UnreadableListDate;

struct LineCase {
    TSkiffServerType Type;
    std::string Line;
    std::optional<TListEntry> Expected; // nullopt: the line is no entry
};

// Parses each line with a fresh state dated Today and checks every field.
void CheckTable(const std::vector<LineCase>& Cases)
{
    for (const auto& Case : Cases) {
        TListParseState State;
        State.Today = Today;
        TListEntry Out;
        const bool IsEntry = ParseListLine(Case.Type, Case.Line, State, Out);
        EXPECT_EQ(IsEntry, Case.Expected.has_value()) << "line: " << Case.Line;
        // A refused line is compared with a default entry, so ParseListLine must leave Out without
        // any half-read fields when it returns false.
        EXPECT_EQ(Out, Case.Expected.value_or(TListEntry())) << "line: " << Case.Line;
    }
}

// IsFolder comes before the optional columns here, though it is the last member of TListEntry, so
// that DOS and VM rows can leave out link, attributes, owner and group.
TListEntry Entry(std::string Name, std::string Size, std::string Date, bool IsFolder, std::string Link = {},
                 std::string Attributes = {}, std::string Owner = {}, std::string Group = {})
{
    // The values are matched to members by position. Since all but IsFolder are strings, swapping
    // two of those members in TListEntry would still compile and would mix up the expected fields.
    return TListEntry{std::move(Name), std::move(Size), std::move(Date), std::move(Link),
                      std::move(Attributes), std::move(Owner), std::move(Group), IsFolder};
}

// A DOS line: the date, time and size columns, padded so the name starts at
// column 40.
std::string DosLine(const std::string& Columns, const std::string& Name)
{
    // The name goes to index 39. "01-15-03  10:30AM       <DIR>" is 29 characters long and gets 10
    // blanks; columns that already fill 39 or more get a single blank, so the name then starts
    // further right.
    return Columns + std::string(Columns.size() < 39 ? 39 - Columns.size() : 1, ' ') + Name;
}

TEST(FtpParseWords, GetListWordCountsWordsFollowedByABlank)
{
    struct Case {
        std::string Line;
        int N;
        std::string Expected;
    };
    // Words count from 0 and a run of blanks separates them once. A leading blank makes word 0
    // empty, so in "  a  b " the words 1 and 2 are "a" and "b"; "b" counts there because a blank
    // follows it. An index that is negative or too large gives an empty string.
    const Case Cases[] = {
        {"a b c", 0, "a"}, {"a b c", 1, "b"}, {"a b c", 2, ""}, // the last word never counts
        {"a   b c", 1, "b"},
        {"  a  b ", 0, ""}, {"  a  b ", 1, "a"}, {"  a  b ", 2, "b"}, {"  a  b ", 3, ""},
        {"a\tb c", 0, "a\tb"}, // a tab does not separate
        {"", 0, ""}, {" ", 0, ""}, {"a b", -1, ""}, {"a b", 1000, ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(GetListWord(C.Line, C.N), C.Expected) << "'" << C.Line << "' word " << C.N;
}

TEST(FtpParseWords, GetListNameTakesTheRestAfterWordN)
{
    struct Case {
        std::string Line;
        int N;
        std::string Expected;
    };
    // The name keeps its inner blanks but loses blanks, tabs and carriage returns at both ends.
    // The arrow ends the text even when it comes before the name: in "a ->b c" it stands inside
    // word 1, so the "c" behind it is not returned.
    const Case Cases[] = {
        {"a b c d", 1, "c d"},
        {"a b   my  dir  ", 1, "my  dir"},
        {"a b", 1, "b"},              // no blank after word N: word N itself
        {"a b", 2, ""},               // no word N
        {"a b ", 2, ""},
        {"a b c -> x", 1, "c"},       // cut at "->"
        {"a ->b c", 1, ""},
        {"a b \t name \r", 1, "name"},
        {"  a b c", 1, "b c"},        // a leading blank is an empty word 0
        {"", 0, ""}, {"abc", 0, "abc"}, {"a b", -1, ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(GetListName(C.Line, C.N), C.Expected) << "'" << C.Line << "' after " << C.N;

    // A name is cut at 999 bytes, however long the line is.
    EXPECT_EQ(GetListName("a " + std::string(5000, 'x'), 0).size(), 999u);
    std::string Wide;
    // 400 characters of three bytes make 1200 bytes, over the limit. As 999 is 3 times 333, the
    // cut falls between two characters.
    for (int I = 0; I < 400; ++I)
        Wide += "\xE4\xB8\xAD";
    EXPECT_EQ(GetListName("a " + Wide, 0), Wide.substr(0, 999)); // 333 whole characters
}

TEST(FtpParseWords, DatesAndLinkTargets)
{
    // The number is the index of the month word. The word after the day is either a time, which
    // takes its year from Today, or a year, which gets 12:00 as its time.
    EXPECT_EQ(GetListDate("x Jan 15 10:30 y", 1, false, Today), "2026-01-15 10:30");
    EXPECT_EQ(GetListDate("x Jan 15 2003 y", 1, false, Today), "2003-01-15 12:00");
    // The same rule as in GetListWord: the last word does not count unless a blank follows it, so
    // the time is not found.
    EXPECT_EQ(GetListDate("x Jan 15 10:30", 1, false, Today), Unreadable); // no blank after the time
    EXPECT_EQ(GetListDate("", 5, true, Today), Unreadable);

    // The target runs from the first arrow to the end and keeps the arrow itself, which is also
    // how it is stored in TListEntry::Link.
    EXPECT_EQ(GetLinkTarget("notes -> README.txt"), "-> README.txt");
    EXPECT_EQ(GetLinkTarget("a->b->c"), "->b->c");
    EXPECT_EQ(GetLinkTarget("plain"), "");
    EXPECT_EQ(GetLinkTarget(""), "");

    struct Case {
        std::string Text;
        bool Expected;
    };
    // A listing does not say what a link points to, so the text decides. A target counts as a
    // folder unless it looks like a file, by an ending such as ".gz" or a known name such as
    // "copying"; an empty text counts as a folder as well.
    const Case Cases[] = {
        {"-> usr/bin", true}, {"-> readme.txt", false}, {"-> a.tar", false}, {"-> x.gz", false},
        {"-> setup.exe", false}, {"-> copying", false}, {"-> fix.diff", false}, {"", true},
        {"-> README", true}, // the caller lowers the case first
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsFolderLinkTarget(C.Text), C.Expected) << C.Text;
}

TEST(FtpParseUnix, ColumnsLinksAndServerSizeColumns)
{
    // Owner and group are words 2 and 3 in these rows, whatever stands there, while the size
    // column moves with the layout. A usual UNIX line has its size in word 4, but the bracketed
    // and Netware lines have it in word 3, which then shows up as the group too; the NetTerm line
    // gives "512" as owner and "Jan" as group. The row with a NUL passes its length, 33, because a
    // string built from the bare literal would end at the NUL.
    CheckTable({
        {ftpstUNIX, "drwxr-xr-x   2 ftp  ftp   512 Jan 15 10:30 my dir",
         Entry("my dir", "512", "2026-01-15 10:30", true, "", "drwxr-xr-x", "ftp", "ftp")},
        {ftpstAutoDetect, "lrwxrwxrwx 1 u g 10 Jan 15  2003 notes -> README.txt",
         Entry("notes", "10", "2003-01-15 12:00", false, "-> README.txt", "lrwxrwxrwx", "u", "g")},
        {ftpstUNIX, "lrwxrwxrwx 1 u g 10 Jan 15  2003 bin -> usr/bin",
         Entry("bin", "10", "2003-01-15 12:00", true, "-> usr/bin", "lrwxrwxrwx", "u", "g")},
        // A name holding "->" loses it from there on and looks like a link.
        {ftpstUNIX, "-rw-r--r-- 1 u g 12 Jan 15 10:30 a->b",
         Entry("a", "12", "2026-01-15 10:30", true, "->b", "-rw-r--r--", "u", "g")},
        {ftpstUNIX, "d [RWCEAFMS] owner 512 Jan 15 10:30 pub",
         Entry("pub", "512", "2026-01-15 10:30", true, "", "d", "owner", "512")},
        {ftpstBSD, "-rw-r--r-- 1 u g 5000000000 Dec 31 23:59 big.iso",
         Entry("big.iso", "5000000000", "2025-12-31 23:59", false, "", "-rw-r--r--", "u", "g")},
        {ftpstMVS, "frw-r--r-- 1 u g 7 Feb 29 1996 a,b  c.txt",
         Entry("a,b  c.txt", "7", "1996-02-29 12:00", false, "", "frw-r--r--", "u", "g")},
        {ftpstNetTerm, "-rw-rw-rw- 1 512 Jan 15 10:30 file.txt",
         Entry("file.txt", "512", "2026-01-15 10:30", false, "", "-rw-rw-rw-", "512", "Jan")},
        {ftpstNetware, "- [RWCEAFMS] supervisor 1024 Jan 15 2003 file.txt",
         Entry("file.txt", "1024", "2003-01-15 12:00", false, "", "-", "supervisor", "1024")},
        {ftpstNetPresenz, "-------r--         326  1391972  1392298 Nov 22  1995 MegaPhone.sit",
         Entry("MegaPhone.sit", "1392298", "1995-11-22 12:00", false, "", "-------r--", "1391972", "1392298")},
        {ftpstNetPresenz, "drwxrwxr-x               folder        2 May 10  1996 network",
         Entry("network", "2", "1996-05-10 12:00", true, "", "drwxrwxr-x", "2", "May")},
        {ftpstUNIX, "total 12", std::nullopt},
        {ftpstUNIX, "", std::nullopt},
        {ftpstUNIX, "-rw", std::nullopt},          // no word 1
        {ftpstUNIX, "x 1 u g 1 Jan 1 2000 name", std::nullopt},
        // Names that cannot stand for an entry of this folder.
        {ftpstUNIX, "drwxr-xr-x 1 u g 1 Jan 1 2000 .", std::nullopt},
        {ftpstUNIX, "drwxr-xr-x 1 u g 1 Jan 1 2000 ..", std::nullopt},
        {ftpstUNIX, "-rw-r--r-- 1 u g 1 Jan 1 2000 ../../etc/passwd", std::nullopt},
        {ftpstUNIX, "lrwxrwxrwx 1 u g 1 Jan 1 2000 /tmp/x -> y", std::nullopt},
        {ftpstUNIX, std::string("-rw-r--r-- 1 u g 1 Jan 1 2000 a\0b", 33), std::nullopt},
        {ftpstUNIX, "-rw-r--r-- 1 u g 1 Jan 1 2000    ", std::nullopt},
        {ftpstUNIX, "-rw-r--r-- 1 u g 1 Jan 1 2000 -> x", std::nullopt},
    });
}

// Layouts that real servers send and that the fixed size column misreads:
// the date (month, day, time or year) tells where the size and name are.
TEST(FtpParseUnix, LayoutsTheColumnRuleMissesAreReadFromTheDate)
{
    // With the date as the anchor, the word before it is the size and what lies between owner and
    // size is the group, so "Domain Users" stays whole and a missing group is empty. Exactly one
    // blank separates the date from the name; any further blank belongs to the name, as in "
    // leading.txt".
    CheckTable({
        {ftpstUNIX, "-rw-r--r--. 1 root root 1234 Jan 15 10:30 file.txt",
         Entry("file.txt", "1234", "2026-01-15 10:30", false, "", "-rw-r--r--.", "root", "root")},
        {ftpstAutoDetect, "drwxr-xr-x+ 3 ann staff 96 Jan 15  2003 Shared Docs",
         Entry("Shared Docs", "96", "2003-01-15 12:00", true, "", "drwxr-xr-x+", "ann", "staff")},
        {ftpstUNIX, "lrwxrwxrwx@ 1 root wheel 11 Jan 15 10:30 etc -> private/etc",
         Entry("etc", "11", "2026-01-15 10:30", true, "-> private/etc", "lrwxrwxrwx@", "root", "wheel")},
        // No group column, no link-count column.
        {ftpstUNIX, "-rw-r--r-- 1 owner 1234 Jan 15 10:30 file.txt",
         Entry("file.txt", "1234", "2026-01-15 10:30", false, "", "-rw-r--r--", "owner", "")},
        {ftpstUNIX, "-rw-r--r-- owner group 1234 Jan 15 10:30 file.txt",
         Entry("file.txt", "1234", "2026-01-15 10:30", false, "", "-rw-r--r--", "owner", "group")},
        // Owner or group names holding blanks.
        {ftpstUNIX, "-rw-r--r-- 1 owner Domain Users 77 Feb  3 09:05 report.doc",
         Entry("report.doc", "77", "2026-02-03 09:05", false, "", "-rw-r--r--", "owner", "Domain Users")},
        // Names keep runs of blanks and blanks at either end.
        {ftpstUNIX, "-rw-r--r-- 1 u g 12 Jan 15 10:30 a   b",
         Entry("a   b", "12", "2026-01-15 10:30", false, "", "-rw-r--r--", "u", "g")},
        {ftpstUNIX, "-rw-r--r--    1 0        0              14 Dec 17 10:00  leading.txt",
         Entry(" leading.txt", "14", "2025-12-17 10:00", false, "", "-rw-r--r--", "0", "0")},
        {ftpstUNIX, "-rw-r--r--    1 0        0              14 Dec 17 10:00 trailing.txt ",
         Entry("trailing.txt ", "14", "2025-12-17 10:00", false, "", "-rw-r--r--", "0", "0")},
        {ftpstUNIX, "-rw-r--r--. 1 root root 14 Dec 17 10:00  both ",
         Entry(" both ", "14", "2025-12-17 10:00", false, "", "-rw-r--r--.", "root", "root")},
    });
}

TEST(FtpParseDos, TwentyFourHourTimesAndJunctions)
{
    // Without AM or PM the line is two characters shorter, so the name starts at column 38 instead
    // of 40. The date text still ends in the blank that would precede the marker, as in "01-18-12
    // 19:00 ". Junctions count as folders with size 0.
    CheckTable({
        {ftpstMSFTP, "01-18-12  19:00       <DIR>          Reports 2012", Entry("Reports 2012", "0", "01-18-12 19:00 ", true)},
        {ftpstAutoDetect, "01-18-12  07:05                 1234 a  b.txt", Entry("a  b.txt", "1234", "01-18-12 07:05 ", false)},
        {ftpstMSFTP, "01-18-12  07:00PM       <JUNCTION>     Documents", Entry("Documents", "0", "01-18-12 07:00 PM", true)},
        {ftpstMSFTP, DosLine("01-15-03  10:30AM                   12", " spaced "), Entry(" spaced ", "12", "01-15-03 10:30 AM", false)},
    });
}

TEST(FtpParseUnix, UndatedYearFollowsTheStatesToday)
{
    TListParseState State;
    // Just after New Year, Dec 31 would lie almost a year ahead and so belongs to 2026, while Jan
    // 2 has already passed and belongs to 2027.
    State.Today = TCalendarDate{2027, 1, 3};
    TListEntry Out;
    ASSERT_TRUE(ParseListLine(ftpstUNIX, "-rw-r--r-- 1 u g 1 Dec 31 23:59 a", State, Out));
    EXPECT_EQ(Out.Date, "2026-12-31 23:59");
    ASSERT_TRUE(ParseListLine(ftpstUNIX, "-rw-r--r-- 1 u g 1 Jan  2 08:00 a", State, Out));
    EXPECT_EQ(Out.Date, "2027-01-02 08:00");
}

TEST(FtpParseDos, DirMarkerDateAndNameColumn)
{
    // DOS dates keep their month-day-year order and two-digit year; only slashes become dashes.
    // The name is everything from its column on, so "a -> b.txt" stays whole and its Link stays
    // empty.
    CheckTable({
        {ftpstMSFTP, "01-15-03  10:30AM       <DIR>          pub", Entry("pub", "0", "01-15-03 10:30 AM", true)},
        {ftpstAutoDetect, DosLine("01-15-03  10:30PM           5000000000", "big file.iso"),
         Entry("big file.iso", "5000000000", "01-15-03 10:30 PM", false)},
        // No link test for DOS lines.
        {ftpstMSFTP, DosLine("01/15/03  10:30AM                   12", "a -> b.txt"),
         Entry("a -> b.txt", "12", "01-15-03 10:30 AM", false)},
        {ftpstMSFTP, "01-15-03  10:30AM       <DIR>", std::nullopt}, // short: no name
        {ftpstMSFTP, DosLine("01-15-03  10:30AM       <DIR>", "."), std::nullopt},
        {ftpstMSFTP, DosLine("01-15-03  10:30AM       <DIR>", ".."), std::nullopt},
        {ftpstMSFTP, DosLine("01-15-03  10:30AM                    1", "..\\..\\x/y"), std::nullopt},
        {ftpstMSFTP, "1", std::nullopt},
    });
}

TEST(FtpParseEplf, FactsNameAfterTabAndAnyServerType)
{
    // A leading "+" selects this format before the server type is looked at. The "i" fact is
    // stored in Link, and a missing "s" gives size 0. The "m" fact counts seconds since 1970 in
    // UTC: 825718503 is 9556 days and 80103 seconds, which is 1996-03-01 22:15. Unlike the Unix
    // names read from the date, these names lose the blanks at their ends.
    CheckTable({
        {ftpstUNIX, "+i8388621.48594,m825718503,r,s280,\tindex.html",
         Entry("index.html", "280", "1996-03-01 22:15", false, "8388621.48594")},
        {ftpstVmsUcx, "+/,\tpub", Entry("pub", "0", Unreadable, true)},
        {ftpstVM, "+s5000000000,r,\tbig, file.iso", Entry("big, file.iso", "5000000000", Unreadable, false)},
        {ftpstUNIX, "+/,r,m-1,\tx", Entry("x", "0", Unreadable, false)}, // later fact wins
        {ftpstUNIX, "+i1,s2,name", Entry("name", "2", Unreadable, false, "1")}, // no tab: after last comma
        {ftpstUNIX, "+r,\ta->b", Entry("a->b", "0", Unreadable, false)},   // no link test
        {ftpstUNIX, "+r,,q1,\t  spaced  ", Entry("spaced", "0", Unreadable, false)},
        {ftpstUNIX, "+", std::nullopt},
        {ftpstUNIX, "+s1,", std::nullopt},
        {ftpstUNIX, "+,,,\t", std::nullopt},
        {ftpstUNIX, "+r,\t.", std::nullopt},
        {ftpstUNIX, "+r,\t..", std::nullopt},
        {ftpstUNIX, "+r,\t../../etc/passwd", std::nullopt},
        {ftpstUNIX, std::string("+r,\ta\0b", 7), std::nullopt},
    });
}

TEST(FtpParseVm, VmAndVmVpsLines)
{
    // The name is word 0, a dot and word 1; the size is word 3 for VM and word 2 for VMVPS. For
    // "X" neither word counts, which leaves only the dot, and that is refused as a name. The VMVPS
    // summary lines need their own test, since "A B C = D" would otherwise read as a file "A.B".
    CheckTable({
        {ftpstVM, "PROFILE  EXEC     V         80         12          1 1/15/03 10:30:00 A1",
         Entry("PROFILE.EXEC", "80", Unreadable, false)},
        {ftpstVM, "LINK EXEC V 80 1 1 Jan 15 -> X", Entry("LINK.EXEC", "80", Unreadable, true, "-> X")},
        {ftpstVM, "X", std::nullopt}, // name "."
        {ftpstVM, " ", std::nullopt},
        {ftpstVMVPS, "PROFILE EXEC 1234 F 80 1 15 Jan x", Entry("PROFILE.EXEC", "1234", Unreadable, false)},
        {ftpstVMVPS, "totals: 3 files", std::nullopt},
        {ftpstVMVPS, "A B C = D", std::nullopt},
        {ftpstVMVPS, "1 rf trks 2", std::nullopt},
        {ftpstVMVPS, "track limit 5", std::nullopt},
        {ftpstVMVPS, "", std::nullopt},
    });
}

TEST(FtpParseVms, SingleLineEntries)
{
    // The version after ";" is dropped, and a ".DIR" ending marks a folder and is dropped as well.
    // That is why ".DIR;1" has no name left and is refused. The size is word 1 just as the server
    // wrote it, so "1/3" stays text.
    CheckTable({
        {ftpstVmsMultinet, "CSV.DIR;1  1/3  15-JAN-2003 10:30:00 [USER] (RWE,RWE,RE,)",
         Entry("CSV", "1/3", Unreadable, true)},
        {ftpstVmsUcx, "README.TXT;3  12  15-JAN-2003 10:30:00 [USER] (RWED,RWED,RE,)",
         Entry("README.TXT", "12", Unreadable, false)},
        {ftpstVmsUcx, "Directory DISK$USER:[X]", std::nullopt},
        {ftpstVmsUcx, "Total of 3 files.", std::nullopt},
        {ftpstVmsUcx, ".DIR;1  1/3  15-JAN-2003 10:30:00", std::nullopt}, // empty name
        {ftpstVmsUcx, "A/B;1 1 x y", std::nullopt},
    });
}

// Keeps one state for all lines of a test, because a VMS entry may be spread over two of them. Out
// is shared as well, so it describes the latest entry only after Parse has returned true.
class FtpParseVmsState : public ::testing::Test {
protected:
    FtpParseVmsState() { State.Today = Today; }
    bool Parse(const std::string& Line) { return ParseListLine(ftpstVmsMultinet, Line, State, Out); }

    TListParseState State;
    TListEntry Out;
};

TEST_F(FtpParseVmsState, LongNameAndDetailsOnTwoLinesGiveOneEntry)
{
    // A name without details is no entry yet: the call returns false and the line waits in the
    // state for the next call.
    EXPECT_FALSE(Parse("A_VERY_LONG_FILE_NAME_INDEED.TXT;1"));
    EXPECT_EQ(State.PendingVmsLine, "A_VERY_LONG_FILE_NAME_INDEED.TXT;1");
    ASSERT_TRUE(Parse("                 5/6  15-JAN-2003 10:30:00 [USER] (RWED,RWED,RE,)"));
    EXPECT_EQ(Out, Entry("A_VERY_LONG_FILE_NAME_INDEED.TXT", "5/6", Unreadable, false));
    // The waiting line must be used up by the entry it completes, or it would be joined to the
    // next file's line as well.
    EXPECT_TRUE(State.PendingVmsLine.empty());

    // Details that start at column 1 are not glued to the name.
    EXPECT_FALSE(Parse("SUBDIRECTORY_WITH_LONG_NAME.DIR;1"));
    ASSERT_TRUE(Parse("1/3 15-JAN-2003 10:30:00 [USER] (RWE,RWE,RE,)"));
    // Joined without a blank, the text would read "DIR;11/3 15-JAN-2003", and word 1, the size,
    // would be the date.
    EXPECT_EQ(Out, Entry("SUBDIRECTORY_WITH_LONG_NAME", "1/3", Unreadable, true));
}

TEST_F(FtpParseVmsState, ResetDropsThePendingLine)
{
    EXPECT_FALSE(Parse("LEFT_FROM_LAST_LISTING.TXT;1"));
    State.Reset();
    EXPECT_TRUE(State.PendingVmsLine.empty());
    // Set again so that the test holds whether or not Reset keeps Today.
    State.Today = Today;
    ASSERT_TRUE(Parse("NEW.TXT;1  2  15-JAN-2003 10:30:00"));
    // A waiting line that survived the reset would be put in front of this one, and its name would
    // be returned instead of NEW.TXT.
    EXPECT_EQ(Out.Name, "NEW.TXT");
}

TEST_F(FtpParseVmsState, PendingTextNeverGrowsBeyondOneLine)
{
    // Lines whose word 0 is empty would chain forever if each joined line
    // could wait again.
    const std::string Line = " X;1";
    for (int I = 0; I < 1000; ++I) {
        EXPECT_FALSE(Parse(Line));
        // The bound is the four bytes of a single line; a chain of joined lines would pass it in
        // the second round.
        EXPECT_LE(State.PendingVmsLine.size(), Line.size());
    }
}

// Every prefix of real-looking lines, and odd bytes, under every server
// type: nothing reads outside the line, and whatever is an entry has a
// usable name.
TEST(FtpParseHostile, TruncatedAndOddLinesAreSafe)
{
    // The samples cover the formats above and add broken input: a NUL and bytes that are not
    // UTF-8, a character cut short, repeated arrows, and lines of dashes or blanks. The length 36
    // keeps the bytes after the NUL in the string.
    const std::vector<std::string> Samples = {
        "drwxr-xr-x   2 ftp  ftp   512 Jan 15 10:30 my dir",
        "lrwxrwxrwx 1 u g 10 Jan 15  2003 notes -> README.txt",
        "d [RWCEAFMS] owner 512 Jan 15 10:30 pub",
        "01-15-03  10:30AM       <DIR>          pub",
        "+i8388621.48594,m825718503,r,s280,\tindex.html",
        "CSV.DIR;1  1/3  15-JAN-2003 10:30:00 [USER] (RWE,RWE,RE,)",
        "PROFILE EXEC 1234 F 80 1 15 Jan x",
        std::string("-rw-r--r-- 1 u g 1 Jan 1 00:00 \0\xff\x80->", 36),
        "%%%% \xE4\xB8 -> ->->",
        "- - - - - - - - - - - - - - -",
        "d                                                  ",
    };
    const TSkiffServerType Types[] = {ftpstAutoDetect, ftpstUNIX,  ftpstVmsMultinet, ftpstVM,
                                      ftpstVMVPS,      ftpstMSFTP, ftpstNetTerm,     ftpstNetware,
                                      ftpstNetPresenz};
    for (const auto Type : Types) {
        // One state serves all samples of a type, so a VMS prefix left waiting is also joined to
        // whatever line comes next.
        TListParseState State;
        State.Today = Today;
        for (const auto& Sample : Samples) {
            // Runs from the empty line up to and including the whole sample.
            for (std::size_t Length = 0; Length <= Sample.size(); ++Length) {
                TListEntry Out;
                const std::string Line = Sample.substr(0, Length);
                // Being refused is a fine result for any of these lines; only an accepted line has
                // to show a usable name.
                if (!ParseListLine(Type, Line, State, Out))
                    continue;
                EXPECT_FALSE(Out.Name.empty()) << Line;
                EXPECT_NE(Out.Name, ".") << Line;
                EXPECT_NE(Out.Name, "..") << Line;
                EXPECT_EQ(Out.Name.find('/'), std::string::npos) << Line;
                EXPECT_EQ(Out.Name.find('\0'), std::string::npos) << Line;
            }
        }
    }
}

} // namespace
} // namespace test
} // namespace lb
