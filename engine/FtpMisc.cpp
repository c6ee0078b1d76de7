/*
 * Converts the small pieces of text an FTP client handles: addresses, remote paths, listing dates,
 * file names, wildcards and day numbers. Each listing date function yields display text, and the
 * two that read Unix dates fall back to UnreadableListDate when parsing fails. UnixTimeToText goes
 * from a count of seconds through a day number to a calendar date, so it shares its arithmetic
 * with the day number functions. The byte helpers at the end support the rest, above all
 * Utf8CharLength, which keeps wildcard steps on character boundaries. The one lasting state is the
 * start-up folder, filled by InitFtpMisc or by the first GetStartupWindowsDir call.
 */
#include "engine/FtpMisc.h"
#include "platform/ProgramFolders.h"
#include "platform/TextCodec.h"

#include <QDate>
#include <QString>

#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

namespace lb {

namespace {

constexpr std::size_t MaxPathBytes = 999;
constexpr int64_t SecondsPerDay = 86400;
constexpr int64_t UnixEpochDayNumber = 25569; // 1970-01-01
constexpr int64_t FirstDayNumber = -693593;   // 0001-01-01
constexpr int64_t LastDayNumber = 2958465;    // 9999-12-31

// Text from Pos on, at most Count bytes; empty when Pos lies past the end.
std::string Mid(const std::string& Text, std::size_t Pos, std::size_t Count = std::string::npos)
{
    return Pos < Text.size() ? Text.substr(Pos, Count) : std::string();
}

// Returns 0 to 15, or -1 for a character that is not a hexadecimal digit, so callers test the sign
// before combining two digits.
int HexValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}

bool IsUrlSafe(unsigned char C)
{
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'))
        return true;
    return std::string_view("-._~!$&'()*+,;=").find(static_cast<char>(C)) != std::string_view::npos;
}

std::string PercentEncode(const std::string& Text)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string Result;
    for (const char C : Text) {
        // The cast matters where char is signed: a byte such as 0xC3 would be negative, and the
        // shift below would index before the start of Digits.
        const auto Byte = static_cast<unsigned char>(C);
        if (IsUrlSafe(Byte)) {
            Result += C;
        } else {
            Result += '%';
            Result += Digits[Byte >> 4];
            Result += Digits[Byte & 0x0F];
        }
    }
    return Result;
}

// A decimal integer with an optional sign that fits in 64 bits, nothing else.
std::optional<int64_t> ParseInt64(const std::string& Text)
{
    std::size_t Pos = 0;
    const bool Negative = !Text.empty() && Text[0] == '-';
    if (!Text.empty() && (Text[0] == '-' || Text[0] == '+'))
        Pos = 1;
    if (Pos >= Text.size())
        return std::nullopt;
    uint64_t Value = 0;
    // The negative range reaches one further than the positive one, so the magnitude is collected
    // unsigned and can hold 9223372036854775808.
    const uint64_t Limit = Negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; Pos < Text.size(); ++Pos) {
        const char C = Text[Pos];
        if (C < '0' || C > '9')
            return std::nullopt;
        const unsigned Digit = unsigned(C - '0');
        // Tests before multiplying, so Value never passes Limit. With the positive limit ending in
        // 5807, a Value of 922337203685477580 accepts a final 7 but refuses an 8.
        if (Value > (Limit - Digit) / 10)
            return std::nullopt;
        Value = Value * 10 + Digit;
    }
    return Negative ? int64_t(0 - Value) : int64_t(Value);
}

std::string FormatDateTime(int Year, int Month, int Day, int Hour, int Minute)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%04d-%02d-%02d %02d:%02d", Year, Month, Day, Hour, Minute);
    return Buffer;
}

// The month of a listing's month word, case-sensitive, from its first
// letters only; empty for anything else.
std::string MonthOfWord(const std::string& Text)
{
    const char C0 = Text.empty() ? '\0' : Text[0];
    const char C1 = Text.size() > 1 ? Text[1] : '\0';
    const char C2 = Text.size() > 2 ? Text[2] : '\0';
    // Looks at just enough letters to tell the months apart: "Jun" and "Jul" differ at the third
    // letter, as do "Mar" and "May". The rest of the word is not checked.
    switch (C0) {
    case 'A': return C1 == 'p' ? "04" : "08";
    case 'D': return "12";
    case 'F': return "02";
    case 'J': return C1 == 'a' ? "01" : (C2 == 'n' ? "06" : "07");
    case 'M': return C2 == 'r' ? "03" : "05";
    case 'N': return "11";
    case 'O': return "10";
    case 'S': return "09";
    default: return {};
    }
}

// Splits the text into month word, day and a last field that is either a time or a year. "Dec 30
// 10:15" read in March 2024 gives "2023-12-30 10:15", and "Jan 5 2003" gives "2003-01-05 12:00".
std::optional<std::string> ReadUnixDate(const std::string& Text, const TCalendarDate& Today)
{
    const std::string Month = MonthOfWord(Text);
    const std::size_t Blank = Text.find(' ');
    if (Blank == std::string::npos)
        return std::nullopt;
    const std::size_t DayStart = Text.find_first_not_of(' ', Blank);
    std::string Rest = DayStart == std::string::npos ? std::string() : Text.substr(DayStart);
    // Three characters are the least that hold a day and something after it; this also keeps the
    // Rest[2] access below in bounds.
    if (Rest.size() < 3)
        return std::nullopt;
    std::string Day = TrimText(Rest.substr(0, 2));
    if (Day.empty())
        return std::nullopt;
    if (Day.size() == 1)
        Day.insert(0, "0");
    // A two-digit day is followed by a blank at index 2, which goes too. After a one-digit day,
    // index 2 is already the first character of the last field: "5 2003" leaves "2003".
    Rest.erase(0, Rest[2] == ' ' ? 3 : 2);
    const std::string Last = TrimText(Rest);
    if (Last.empty())
        return std::nullopt;
    // Without a colon the last field is taken as the year, and noon fills in for the time the
    // listing does not give.
    if (Last.find(':') == std::string::npos)
        return Last + "-" + Month + "-" + Day + " 12:00";
    if (Month.empty())
        return std::nullopt;
    // A listing without a year describes a past date, so a month still to come this year must
    // belong to the previous one. Only months are compared; a later day in the current month stays
    // in this year.
    const int Year = std::stoi(Month) > Today.Month ? Today.Year - 1 : Today.Year;
    return std::to_string(Year) + "-" + Month + "-" + Day + " " + Last;
}

// The value lives inside a function so that it is constructed on first use, whatever the order in
// which other static objects are initialised. An empty optional means the folder has not been read
// yet.
std::optional<std::string>& StartupWindowsDir()
{
    static std::optional<std::string> Dir;
    return Dir;
}

} // namespace

// --- Addresses and paths ---------------------------------------------------

std::string UrlDecode(const std::string& Text)
{
    std::string Result;
    std::size_t Pos = 0;
    while (true) {
        const std::size_t Percent = Text.find('%', Pos);
        if (Percent == std::string::npos) {
            Result.append(Text, Pos, std::string::npos);
            return Result;
        }
        Result.append(Text, Pos, Percent - Pos);
        Pos = Percent + 1;
        if (Pos == Text.size()) {
            Result += '%';
            return Result;
        }
        const char High = Text[Pos++];
        // The character after the "%" is copied as it is and not examined again, so "%%41" decodes
        // to "%41" and not to "A".
        if (HexValue(High) < 0) {
            Result += High;
            continue;
        }
        if (Pos == Text.size())
            continue;
        const char Low = Text[Pos++];
        if (HexValue(Low) >= 0) {
            Result += static_cast<char>(HexValue(High) * 16 + HexValue(Low));
        } else {
            Result += High;
            Result += Low;
        }
    }
}

std::optional<std::string> UrlDecodeStrict(const std::string& Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (std::size_t Pos = 0; Pos < Text.size(); ++Pos) {
        if (Text[Pos] != '%') {
            Result += Text[Pos];
            continue;
        }
        // Both digits must lie inside the text; "%4" at the end is refused here, before the two
        // reads below.
        if (Pos + 2 >= Text.size())
            return std::nullopt;
        const int High = HexValue(Text[Pos + 1]);
        const int Low = HexValue(Text[Pos + 2]);
        if (High < 0 || Low < 0)
            return std::nullopt;
        Result += static_cast<char>(High * 16 + Low);
        // Skips the two digits; the loop's own increment skips the "%".
        Pos += 2;
    }
    return Result;
}

std::string BuildFtpUrl(const std::string& Host, int Port, const std::string& User, const std::string& Password)
{
    std::string Url = "ftp://";
    const std::string LowerUser = LowerCaseAscii(User);
    if (LowerUser != "anonymous" && LowerUser != "ftp")
        Url += PercentEncode(User) + ":" + PercentEncode(Password) + "@";
    Url += PercentEncode(Host);
    if (Port != 21)
        Url += ":" + std::to_string(Port);
    return Url;
}

std::string ToRemotePath(const std::string& Path)
{
    // Only a drive that is really there is removed ("/C:/pub", "C:\pub");
    // any other path is kept, so a server that already answers with a slash
    // path is not cut short.
    const auto IsDriveAt = [&Path](std::size_t Pos) {
        // The length test comes first so that the two index reads stay inside Path, even for an
        // empty path or a lone "/".
        return Path.size() >= Pos + 2 && Path[Pos + 1] == ':'
            && ((Path[Pos] >= 'A' && Path[Pos] <= 'Z') || (Path[Pos] >= 'a' && Path[Pos] <= 'z'));
    };
    std::string Result;
    if (!Path.empty() && Path[0] == '/') {
        // A path that starts with a slash keeps its backslashes, since they can be part of a name
        // there. Only the other form has them turned into slashes.
        Result = IsDriveAt(1) ? Path.substr(3) : Path;
    } else {
        Result = IsDriveAt(0) ? Path.substr(2) : Path;
        for (char& C : Result)
            if (C == '\\')
                C = '/';
    }
    if (Result.empty() && !Path.empty())
        Result = "/"; // a bare drive is that drive's root
    return CutText(Result, MaxPathBytes);
}

// --- Listing dates ---------------------------------------------------------

std::string UnixTimeToText(const std::string& Seconds)
{
    const std::optional<int64_t> Value = ParseInt64(Seconds);
    // Division and remainder round toward zero, so a negative count with a time part would give a
    // negative time of day. Whole days are unaffected: -86400 gives "1969-12-31 00:00".
    if (!Value || (*Value < 0 && *Value % SecondsPerDay != 0))
        return UnreadableListDate;
    const int64_t Days = *Value / SecondsPerDay;
    const int64_t TimeOfDay = *Value % SecondsPerDay;
    // Checked in 64 bits before the day number is narrowed to 32 bits below, so a huge count
    // cannot wrap round to a plausible date.
    if (Days > LastDayNumber - UnixEpochDayNumber || Days < FirstDayNumber - UnixEpochDayNumber)
        return UnreadableListDate;
    int Year = 0, Month = 0, Day = 0;
    DayNumberToDate(int32_t(UnixEpochDayNumber + Days), Year, Month, Day);
    return FormatDateTime(Year, Month, Day, int(TimeOfDay / 3600), int(TimeOfDay % 3600 / 60));
}

std::string UnixDateToText(const std::string& Text, const TCalendarDate& Today)
{
    return ReadUnixDate(Text, Today).value_or(UnreadableListDate);
}

std::string UnixDateToText(const std::string& Text)
{
    return UnixDateToText(Text, LocalToday());
}

std::string DosDateToText(const std::string& DateColumn, const std::string& TimeColumn)
{
    // Works by position and validates nothing. Short columns are accepted: a separator is set only
    // where the text reaches, and Mid gives an empty string for a missing part, leaving the blanks
    // in place.
    std::string Date = DateColumn;
    if (Date.size() > 2)
        Date[2] = '-';
    if (Date.size() > 5)
        Date[5] = '-';
    return Date + " " + Mid(TimeColumn, 0, 5) + " " + Mid(TimeColumn, 5, 2);
}

// --- Names and comparisons -------------------------------------------------

std::string SafeFileName(const std::string& Text, char Replacement)
{
    // Every replaced character is ASCII, and so never a byte of a longer UTF-8 character; the loop
    // can go byte by byte.
    std::string Result = Text;
    for (char& C : Result) {
        if (C == '/' || C == '\\')
            C = '-';
        else if (C == '"' || C == '*' || C == ':' || C == '?')
            C = Replacement;
    }
    return Result;
}

int CompareTextIgnoreCase(const std::string& A, const std::string& B)
{
    if (A == B)
        return 0;
    if (A.empty())
        return -1;
    if (B.empty())
        return 1;
    const int Result = DecodeText(A).compare(DecodeText(B), Qt::CaseInsensitive);
    // Qt promises only the sign of the comparison, so it is reduced to -1, 0 or 1. Texts that
    // differ only in case give 0.
    return (Result > 0) - (Result < 0);
}

bool WildcardMatch(const std::string& Pattern, const std::string& Name)
{
    // A trailing run of asterisks must take at least one character: it is
    // the same as "?" followed by "*". Every other run takes zero or more,
    // so the usual backtracking to the last asterisk decides the match.
    std::string P = Pattern;
    // "a***" becomes "a?*". A pattern of asterisks alone is erased completely and becomes "?*", so
    // it does not match an empty name.
    if (!P.empty() && P.back() == '*') {
        P.erase(P.find_last_not_of('*') + 1);
        P += "?*";
    }
    const std::size_t None = std::string::npos;
    std::size_t PI = 0, NI = 0, StarP = None, StarN = 0;
    while (NI < Name.size()) {
        if (PI < P.size() && P[PI] == '*') {
            while (PI < P.size() && P[PI] == '*')
                ++PI;
            // Remembers where the pattern goes on after the asterisk and where its share of the
            // name ends, starting with zero characters taken.
            StarP = PI;
            StarN = NI;
        } else if (PI < P.size() && P[PI] == '?') {
            ++PI;
            NI += Utf8CharLength(Name, NI);
        } else if (PI < P.size() && P[PI] == Name[NI]) {
            ++PI;
            ++NI;
        } else if (StarP != None) {
            // On a mismatch the last asterisk takes one more whole character and matching resumes
            // after it. For "a*c" against "abbc" it takes "b", then "bb", and then "c" fits.
            // Stepping by bytes could let a later "?" start inside a character.
            StarN += Utf8CharLength(Name, StarN);
            PI = StarP;
            NI = StarN;
        } else {
            return false;
        }
    }
    // The name is used up, so whatever is left of the pattern must be able to match nothing, which
    // only asterisks can.
    while (PI < P.size() && P[PI] == '*')
        ++PI;
    return PI == P.size();
}

// --- Day numbers -----------------------------------------------------------

int32_t DateToDayNumber(int Year, int Month, int Day)
{
    // January and February count leap days up to the previous year, because this year's leap day
    // has not happened yet. For 1970-01-01, Y is 1969, which gives 477 leap days and day number
    // 25569.
    const int64_t Y = Month >= 3 ? Year : int64_t(Year) - 1;
    int64_t Result = 365 * int64_t(Year) + 31 * int64_t(Month) + Day - 693990;
    // The sum above treats each month as 31 days long; this takes back the excess. March gives 35
    // / 10 = 3, the days by which a 28-day February falls short of 31.
    if (Month >= 3)
        Result -= (4 * int64_t(Month) + 23) / 10;
    Result += Y / 4 - Y / 100 + Y / 400;
    return int32_t(Result);
}

void DayNumberToDate(int32_t DayNumber, int& Year, int& Month, int& Day)
{
    if (DayNumber < FirstDayNumber)
        return;
    // Civil date from a day count relative to 0000-03-01.
    const int64_t Z = int64_t(DayNumber) - UnixEpochDayNumber + 719468;
    // A Gregorian cycle of 400 years has 146097 days. The guard above keeps Z at 306 or more, so
    // these divisions never see a negative number.
    const int64_t Era = Z / 146097;
    const int64_t DayOfEra = Z - Era * 146097;
    const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    // Years start in March here, which puts the leap day at the very end and makes month lengths
    // follow one formula. Day number 25569 gives DayOfYear 306 and MonthIndex 10, which is January
    // 1.
    const int64_t MonthIndex = (5 * DayOfYear + 2) / 153;
    Day = int(DayOfYear - (153 * MonthIndex + 2) / 5 + 1);
    Month = int(MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9);
    // January and February close a March-based year, so they belong to the next calendar year: 369
    // + 1600 + 1 = 1970.
    Year = int(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
}

TCalendarDate LocalToday()
{
    const QDate Today = QDate::currentDate();
    return {Today.year(), Today.month(), Today.day()};
}

int32_t TodayDayNumber()
{
    const TCalendarDate Today = LocalToday();
    return DateToDayNumber(Today.Year, Today.Month, Today.Day);
}

// --- Start-up values -------------------------------------------------------

void InitFtpMisc()
{
    StartupWindowsDir() = lb::CacheBase().toStdString();
}

std::string GetStartupWindowsDir()
{
    // InitFtpMisc always fills the optional, so the dereference below has a value. Later calls
    // return the kept text until InitFtpMisc runs again.
    if (!StartupWindowsDir())
        InitFtpMisc();
    return *StartupWindowsDir();
}

// --- Byte-string helpers ---------------------------------------------------

std::string TrimText(const std::string& Text)
{
    std::size_t First = 0;
    std::size_t Last = Text.size();
    // Compared as unsigned, since bytes of non-ASCII characters would be negative in a signed char
    // and would be trimmed as if they were blanks.
    while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ')
        ++First;
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ')
        --Last;
    return Text.substr(First, Last - First);
}

std::string LowerCaseAscii(std::string Text)
{
    for (char& C : Text)
        if (C >= 'A' && C <= 'Z')
            C = char(C - 'A' + 'a');
    return Text;
}

std::size_t Utf8CharLength(std::string_view Text, std::size_t Pos)
{
    // The result is at least 1 even past the end, so a loop that advances by it always makes
    // progress.
    if (Pos >= Text.size())
        return 1;
    const auto Lead = static_cast<unsigned char>(Text[Pos]);
    // Bytes that cannot start a UTF-8 sequence, such as 0x80 or 0xFF, keep a length of 1.
    std::size_t Wanted = 1;
    if (Lead >= 0xC2 && Lead <= 0xDF)
        Wanted = 2;
    else if (Lead >= 0xE0 && Lead <= 0xEF)
        Wanted = 3;
    else if (Lead >= 0xF0 && Lead <= 0xF4)
        Wanted = 4;
    std::size_t Length = 1;
    while (Length < Wanted && Pos + Length < Text.size()
           && (static_cast<unsigned char>(Text[Pos + Length]) & 0xC0) == 0x80)
        ++Length;
    return Length;
}

std::string CutText(const std::string& Text, std::size_t MaxBytes)
{
    if (Text.size() <= MaxBytes)
        return Text;
    // Text is longer than MaxBytes here, so Text[End] exists. It is the first byte left out; if it
    // continues a character, the cut must move back. Cutting "aéb" at 2 bytes would split the "é",
    // so only "a" remains.
    std::size_t End = MaxBytes;
    // Back off over the continuation bytes of the split character (at most
    // three, so bytes that are not UTF-8 are cut at the limit).
    for (int Step = 0; Step < 3 && End > 0 && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80; ++Step)
        --End;
    if ((static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80)
        End = MaxBytes;
    return Text.substr(0, End);
}

} // namespace lb
