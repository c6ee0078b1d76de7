#include "engine/FtpMisc.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lb::test {
namespace {

struct TextCase {
    std::string Input;
    std::string Expected;
};

TEST(FtpMiscUrlDecode, DecodesEscapesAndSurvivesMalformedPercent)
{
    const TextCase Cases[] = {
        {"a%20b", "a b"},
        {"%41%4a", "AJ"},
        {"a+b", "a+b"},
        {"100%", "100%"},  // a trailing "%" stays
        {"%", "%"},
        {"%zz", "zz"},     // not hex: the "%" is dropped
        {"%4z", "4z"},
        {"ab%4", "ab"},    // cut short after one digit: both go
        {"%%41", "%41"},
        {"", ""},
        {"%2F%2f", "//"},
        {std::string("%00x"), std::string("\0x", 2)},
        {"%E4%B8%AD", "\xE4\xB8\xAD"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(UrlDecode(Case.Input), Case.Expected) << "input: " << Case.Input;
}

TEST(FtpMiscUrlDecodeStrict, DecodesWellFormedEscapesToBytesAndRefusesTheRest)
{
    struct StrictCase {
        std::string Input;
        std::optional<std::string> Expected;
    };
    const StrictCase Cases[] = {
        {"a%20b", "a b"},
        {"%41%4a", "AJ"},
        {"a+b", "a+b"},
        {"", ""},
        {"%CF%C2%D4%D8", "\xCF\xC2\xD4\xD8"},
        {"%FF%00", std::string("\xFF\0", 2)},
        {"%2525", "%25"},
        {"100%", std::nullopt},
        {"%", std::nullopt},
        {"%zz", std::nullopt},
        {"%4z", std::nullopt},
        {"ab%4", std::nullopt},
        {"%%41", std::nullopt},
        {"p%zzq", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(UrlDecodeStrict(Case.Input), Case.Expected) << "input: " << Case.Input;
}

TEST(FtpMiscBuildFtpUrl, LeavesOutAnonymousUsersAndPort21)
{
    struct Case {
        std::string Host;
        int Port;
        std::string User, Password, Expected;
    };
    const Case Cases[] = {
        {"ftp.example.org", 21, "Anonymous", "me@x", "ftp://ftp.example.org"},
        {"ftp.example.org", 21, "FTP", "", "ftp://ftp.example.org"},
        {"host", 2121, "bob", "secret", "ftp://bob:secret@host:2121"},
        {"host", 21, "", "pw", "ftp://:pw@host"},
        {"10.0.0.1", 0, "anonymous", "", "ftp://10.0.0.1:0"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(BuildFtpUrl(C.Host, C.Port, C.User, C.Password), C.Expected);
}

TEST(FtpMiscBuildFtpUrl, EncodesWhatWouldChangeTheAddress)
{
    EXPECT_EQ(BuildFtpUrl("h", 21, "a@b:c", "p/w@x#?%"), "ftp://a%40b%3Ac:p%2Fw%40x%23%3F%25@h");
    EXPECT_EQ(BuildFtpUrl("evil.org/x@h", 21, "u", "p w\r\n"), "ftp://u:p%20w%0D%0A@evil.org%2Fx%40h");
    EXPECT_EQ(BuildFtpUrl("h", 21, "\xE4\xB8\xAD", "p"), "ftp://%E4%B8%AD:p@h");

    // Different sites never share an address (the remote tree keys sites by it).
    EXPECT_NE(BuildFtpUrl("h", 21, "a:b", "c"), BuildFtpUrl("h", 21, "a", "b:c"));
    EXPECT_NE(BuildFtpUrl("h", 21, "a@b", "c"), BuildFtpUrl("b", 21, "a", "c@h"));

    // Each encoded part decodes back to the original.
    const std::string Password = "p:/@%?#\x01 x";
    EXPECT_EQ(BuildFtpUrl("h", 21, "u", Password), "ftp://u:" + std::string("p%3A%2F%40%25%3F%23%01%20x") + "@h");
    EXPECT_EQ(UrlDecode("p%3A%2F%40%25%3F%23%01%20x"), Password);
}

TEST(FtpMiscToRemotePath, StripsTheDriveAndTurnsBackslashes)
{
    const TextCase Cases[] = {
        {"/C:/pub", "/pub"},
        {"C:\\pub\\x", "/pub/x"},
        {"c:\\", "/"},
        {"/D:", "/"},       // a bare drive is its root
        {"C:", "/"},
        {"", ""},
        {"/pub/x", "/pub/x"}, // no drive: nothing is cut
        {"/", "/"},
        {"pub\\x", "pub/x"},
        {"/C", "/C"},
        {"C", "C"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ToRemotePath(Case.Input), Case.Expected) << "input: " << Case.Input;
}

TEST(FtpMiscToRemotePath, KeepsAtMost999BytesWithoutSplittingACharacter)
{
    EXPECT_EQ(ToRemotePath("C:\\" + std::string(2000, 'a')).size(), 999u);
    // 1 + 332 three-byte characters = 997 bytes, the next one would end at 1000.
    std::string Long = "/";
    for (int I = 0; I < 400; ++I)
        Long += "\xE4\xB8\xAD";
    const std::string Result = ToRemotePath("C:" + Long);
    EXPECT_EQ(Result.size(), 997u);
    EXPECT_EQ(Result, Long.substr(0, 997));
}

TEST(FtpMiscUnixTimeToText, FormatsSecondsSince1970)
{
    const TextCase Cases[] = {
        {"825718503", "1996-03-01 22:15"},
        {"0", "1970-01-01 00:00"},
        {"-86400", "1969-12-31 00:00"},     // negative whole days are read
        {"-1", "1/1/80 12:00"},             // negative part of a day is not
        {"2147483647", "2038-01-19 03:14"},
        {"4102444800", "2100-01-01 00:00"}, // past 32 bits: still a date
        {"253402300799", "9999-12-31 23:59"},
        {"253402300800", "1/1/80 12:00"},   // year 10000
        {"-62135596800", "0001-01-01 00:00"},
        {"-62135683200", "1/1/80 12:00"},   // before year 1
        {"99999999999999999999", "1/1/80 12:00"},
        {"-9223372036854775808", "1/1/80 12:00"},
        {"abc", "1/1/80 12:00"},
        {"", "1/1/80 12:00"},
        {"-", "1/1/80 12:00"},
        {"12a", "1/1/80 12:00"},
        {"+60", "1970-01-01 00:01"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(UnixTimeToText(Case.Input), Case.Expected) << "input: " << Case.Input;
}

TEST(FtpMiscUnixDateToText, ReadsMonthDayAndTimeOrYear)
{
    const TCalendarDate Mid2026{2026, 6, 15};
    const TextCase Cases[] = {
        {"Jan 5 10:30", "2026-01-05 10:30"},
        {"Jan 15 10:30", "2026-01-15 10:30"},
        {"Jun 15 10:30", "2026-06-15 10:30"},
        {"Jul 1 00:00", "2025-07-01 00:00"}, // a later month is last year's
        {"Feb 29 1996", "1996-02-29 12:00"},
        {"Jan 15  2003", "2003-01-15 12:00"},
        {"Jan  5 1999", "1999-01-05 12:00"},
        {"Apr 1 2000", "2000-04-01 12:00"},
        {"Aug 1 2000", "2000-08-01 12:00"},
        {"Mar 1 2000", "2000-03-01 12:00"},
        {"May 1 2000", "2000-05-01 12:00"},
        {"Sep 1 2000", "2000-09-01 12:00"},
        {"Oct 1 2000", "2000-10-01 12:00"},
        {"Nov 1 2000", "2000-11-01 12:00"},
        {"Dec 1 2000", "2000-12-01 12:00"},
        {"Xyz 5 1999", "1999--05 12:00"},   // unknown month with a year: kept empty
        {"jan 5 10:30", "1/1/80 12:00"},    // month is case-sensitive
        {"Jan 5", "1/1/80 12:00"},          // ends too early
        {"Jan 15 ", "1/1/80 12:00"},
        {"Jan", "1/1/80 12:00"},
        {"", "1/1/80 12:00"},
        {" ", "1/1/80 12:00"},
        {"15-JAN-2003 10:30:00", "1/1/80 12:00"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(UnixDateToText(Case.Input, Mid2026), Case.Expected) << "input: " << Case.Input;
}

TEST(FtpMiscUnixDateToText, YearWithoutYearFollowsToday)
{
    EXPECT_EQ(UnixDateToText("Dec 31 23:59", TCalendarDate{2027, 1, 3}), "2026-12-31 23:59");
    EXPECT_EQ(UnixDateToText("Jan 5 10:30", TCalendarDate{2027, 1, 3}), "2027-01-05 10:30");
    EXPECT_EQ(UnixDateToText("Dec 31 23:59", TCalendarDate{2026, 12, 31}), "2026-12-31 23:59");
}

TEST(FtpMiscDosDateToText, SetsSeparatorsAndSplitsAmPm)
{
    struct Case {
        std::string Date, Time, Expected;
    };
    const Case Cases[] = {
        {"01/15/03", "10:30AM", "01-15-03 10:30 AM"},
        {"01-15-03", "10:30PM", "01-15-03 10:30 PM"},
        {"01/15/2003", "10:30", "01-15-2003 10:30 "},
        {"01", "1", "01 1 "},
        {"", "", "  "},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(DosDateToText(C.Date, C.Time), C.Expected);
}

TEST(FtpMiscSafeFileName, ReplacesSeparatorsAndWildcards)
{
    EXPECT_EQ(SafeFileName("a/b:c?", '~'), "a-b~c~");
    EXPECT_EQ(SafeFileName("x\\y\"z*<|>", '_'), "x-y_z_<|>");
    EXPECT_EQ(SafeFileName("\xE4\xB8\xAD/", '~'), "\xE4\xB8\xAD-");
}

TEST(FtpMiscCompareTextIgnoreCase, OrdersEmptyFirstAndIgnoresCase)
{
    struct Case {
        std::string A, B;
        int Expected;
    };
    const Case Cases[] = {
        {"", "", 0}, {"", "a", -1}, {"a", "", 1}, {"ABC", "abc", 0},
        {"A", "b", -1}, {"a", "B", -1}, {"b", "A", 1},
        {"\xC3\x84", "\xC3\xA4", 0}, // Ä and ä
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CompareTextIgnoreCase(C.A, C.B), C.Expected) << C.A << " vs " << C.B;
}

TEST(FtpMiscDayNumbers, MatchesTheCalendar)
{
    EXPECT_EQ(DateToDayNumber(1899, 12, 30), 0);
    EXPECT_EQ(DateToDayNumber(1900, 1, 1), 2);
    EXPECT_EQ(DateToDayNumber(2003, 1, 15), 37636);
    EXPECT_EQ(DateToDayNumber(2000, 3, 1), 36586);
    EXPECT_EQ(DateToDayNumber(2000, 2, 29), 36585);
    EXPECT_EQ(DateToDayNumber(1970, 1, 1), 25569);
    EXPECT_EQ(DateToDayNumber(1, 1, 1), -693593);
    EXPECT_EQ(DateToDayNumber(9999, 12, 31), 2958465);
}

TEST(FtpMiscDayNumbers, DayNumberToDateInvertsEveryDay)
{
    int Year = 0, Month = 0, Day = 0;
    for (int32_t D = -693593; D <= 2958465; ++D) {
        DayNumberToDate(D, Year, Month, Day);
        ASSERT_EQ(DateToDayNumber(Year, Month, Day), D) << Year << "-" << Month << "-" << Day;
        ASSERT_TRUE(Month >= 1 && Month <= 12 && Day >= 1 && Day <= 31);
    }
    DayNumberToDate(36585, Year, Month, Day);
    EXPECT_EQ(Year, 2000);
    EXPECT_EQ(Month, 2);
    EXPECT_EQ(Day, 29);
    DayNumberToDate(61, Year, Month, Day); // 1900 is not a leap year: no Feb 29
    EXPECT_EQ(Year, 1900);
    EXPECT_EQ(Month, 3);
    EXPECT_EQ(Day, 1);
}

TEST(FtpMiscDayNumbers, BeforeYearOneLeavesOutputsAlone)
{
    int Year = 7, Month = 8, Day = 9;
    DayNumberToDate(-693594, Year, Month, Day);
    DayNumberToDate(INT32_MIN, Year, Month, Day);
    EXPECT_EQ(Year, 7);
    EXPECT_EQ(Month, 8);
    EXPECT_EQ(Day, 9);
}

TEST(FtpMiscWildcardMatch, MatchesStarsAndQuestionMarks)
{
    struct Case {
        std::string Pattern, Name;
        bool Expected;
    };
    const Case Cases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", ".txt", true},
        {"*.TXT", "a.txt", false}, // case-sensitive
        {"*?", "a", true},
        {"a*", "a", false},        // a trailing asterisk needs a character
        {"a*", "ab", true},
        {"a**", "abc", true},
        {"*", "", false},
        {"*", "x", true},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*a*", "ba", false},
        {"*a*", "bab", true},
        {"*b", "b", true},
        {"**b", "aab", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"?.txt", "\xE4\xB8\xAD.txt", true}, // "?" is one character, not one byte
        {"??.txt", "\xE4\xB8\xAD.txt", false},
        {"*\xE4\xB8\xAD", "x\xE4\xB8\xAD", true},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(WildcardMatch(C.Pattern, C.Name), C.Expected) << C.Pattern << " vs " << C.Name;
}

TEST(FtpMiscWildcardMatch, ManyAsterisksDoNotBacktrackForever)
{
    // A user's filter against a hostile long name: a naive recursive matcher
    // takes exponential time here.
    const std::string Name(20000, 'a');
    EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", Name));
    EXPECT_TRUE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*", Name));
}

TEST(FtpMiscTextHelpers, TrimCutAndCharacterLength)
{
    EXPECT_EQ(TrimText(" \t\x01 a b \r\n"), "a b");
    EXPECT_EQ(TrimText("  "), "");
    EXPECT_EQ(TrimText("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
    EXPECT_EQ(LowerCaseAscii("AbC\xC3\x84"), "abc\xC3\x84");
    EXPECT_EQ(CutText("a\xE4\xB8\xAD", 2), "a");
    EXPECT_EQ(CutText("a\xE4\xB8\xAD", 4), "a\xE4\xB8\xAD");
    EXPECT_EQ(CutText(std::string(10, '\x80'), 4), std::string(4, '\x80')); // not UTF-8: plain cut
    EXPECT_EQ(Utf8CharLength("\xE4\xB8\xAD", 0), 3u);
    EXPECT_EQ(Utf8CharLength("\xE4\xB8", 0), 2u); // truncated sequence
    EXPECT_EQ(Utf8CharLength("\xFF" "a", 0), 1u);
    EXPECT_EQ(Utf8CharLength("", 5), 1u);
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* Name, const std::optional<std::string>& Value) : Name_(Name)
    {
        if (const char* Old = std::getenv(Name))
            Old_ = Old;
        if (Value)
            setenv(Name, Value->c_str(), 1);
        else
            unsetenv(Name);
    }
    ~ScopedEnv()
    {
        if (Old_)
            setenv(Name_, Old_->c_str(), 1);
        else
            unsetenv(Name_);
        InitFtpMisc();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* Name_;
    std::optional<std::string> Old_;
};

TEST(FtpMiscStartupWindowsDir, UsesLanternbayHomeOrTheCacheFolder)
{
    QTemporaryDir Temp;
    ASSERT_TRUE(Temp.isValid());
    const std::string Base = Temp.path().toStdString();
    {
        ScopedEnv Home("LANTERNBAY_HOME", Base + "/home/");
        InitFtpMisc();
        EXPECT_EQ(GetStartupWindowsDir(), Base + "/home");
    }
    {
        ScopedEnv Home("LANTERNBAY_HOME", std::nullopt);
        ScopedEnv Cache("XDG_CACHE_HOME", Base + "/cache");
        InitFtpMisc();
        EXPECT_EQ(GetStartupWindowsDir(), Base + "/cache/lanternbay");
    }
}

} // namespace
} // namespace lb::test
