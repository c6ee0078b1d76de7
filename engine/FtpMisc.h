// Small stateless text functions shared by the FTP client, the listing
// parser, the listing cache and the remote views: ftp:// addresses, remote
// paths, listing dates, cache-safe names, day numbers and wildcards.
//
// Every text is a UTF-8 byte string and is never re-encoded. Limits and
// positions count bytes; where a count could split a multi-byte character
// (length limits, the "?" wildcard) the function keeps whole characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

// The date text of a listing date that cannot be read.
inline constexpr const char* UnreadableListDate = "1/1/80 12:00";

struct TCalendarDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// --- Addresses and paths ---------------------------------------------------

// Decodes percent escapes ("+" stays "+"). A "%" that is not followed by two
// hexadecimal digits is dropped, except a "%" that ends the text, which stays.
std::string UrlDecode(const std::string& Text);

// Decodes percent escapes to the bytes they stand for (UTF-8 or not), or
// gives nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> UrlDecodeStrict(const std::string& Text);

// "ftp://[user:password@]host[:port]". The user part is left out for the
// anonymous users "anonymous" and "ftp" (any case), the port when it is 21.
// Host, user and password are percent-encoded (every byte but letters,
// digits and -._~!$&'()*+,;=) so that no name can change the address's
// structure, and distinct sites never give the same address.
std::string BuildFtpUrl(const std::string& Host, int Port, const std::string& User, const std::string& Password);

// Turns a drive-letter path from a PWD reply into a slash path:
// "/C:/pub" gives "/pub", "C:\pub\x" gives "/pub/x". At most 999 bytes.
std::string ToRemotePath(const std::string& Path);

// --- Listing dates ---------------------------------------------------------

// Seconds since 1970-01-01 00:00 (decimal text, 64-bit) as "yyyy-mm-dd hh:mm".
// Unreadable texts, dates outside the years 1 to 9999 and negative counts
// that are not whole days give UnreadableListDate.
std::string UnixTimeToText(const std::string& Seconds);

// "Mon d hh:mm" or "Mon d yyyy" as "yyyy-mm-dd hh:mm". A date given with a
// time and no year is in Today's year, or the year before when its month is
// later than Today's month.
std::string UnixDateToText(const std::string& Text, const TCalendarDate& Today);
std::string UnixDateToText(const std::string& Text); // against LocalToday()

// DOS columns "01/15/03" and "10:30AM" as "01-15-03 10:30 AM".
std::string DosDateToText(const std::string& DateColumn, const std::string& TimeColumn);

// --- Names and comparisons -------------------------------------------------

// "/" and "\" become "-"; '"', "*", ":" and "?" become Replacement.
std::string SafeFileName(const std::string& Text, char Replacement);

// -1, 0 or 1. Empty texts sort first; otherwise case is ignored (Unicode
// simple case folding), independent of the user's locale.
int CompareTextIgnoreCase(const std::string& A, const std::string& B);

// "*" and "?" matching, case-sensitive; "?" matches one character. An
// asterisk that ends the pattern needs at least one character ("a*" does not
// match "a"). Runs in O(pattern x name) whatever the pattern.
bool WildcardMatch(const std::string& Pattern, const std::string& Name);

// --- Day numbers (day 0 is 1899-12-30, proleptic Gregorian) ----------------

int32_t DateToDayNumber(int Year, int Month, int Day);
// Leaves the outputs unchanged for a day number before 0001-01-01.
void DayNumberToDate(int32_t DayNumber, int& Year, int& Month, int& Day);
int32_t TodayDayNumber();
TCalendarDate LocalToday();

// --- Start-up values -------------------------------------------------------

// (Re)reads the values kept from start-up: the base folder of the program's
// cache ("Windows directory"): $LANTERNBAY_HOME when set, otherwise
// $XDG_CACHE_HOME/lanternbay (default ~/.cache/lanternbay). The folder is
// not created here.
void InitFtpMisc();
// The base folder read by InitFtpMisc (read on first use if it was not
// called), without a trailing "/".
std::string GetStartupWindowsDir();

// --- Byte-string helpers ---------------------------------------------------

// Removes blanks and control characters (bytes up to 0x20) at both ends.
std::string TrimText(const std::string& Text);
// ASCII letters to lower case; other bytes unchanged.
std::string LowerCaseAscii(std::string Text);
// The first MaxBytes bytes of Text, shortened so no UTF-8 character is split.
std::string CutText(const std::string& Text, std::size_t MaxBytes);
// Length in bytes of the character that starts at Pos (1 for a stray byte;
// the bytes present of a sequence cut short at the end). The one rule for
// stepping over a character anywhere in the program.
std::size_t Utf8CharLength(std::string_view Text, std::size_t Pos);

} // namespace lb
