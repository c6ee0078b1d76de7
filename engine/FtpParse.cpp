#include "engine/FtpParse.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <string_view>

namespace lb {

namespace {

constexpr std::size_t MaxNameBytes = 999;

// A name that can stand for one entry of the listed folder.
bool IsEntryName(const std::string& Name)
{
    return Name.find_first_not_of(' ') != std::string::npos && Name != "." && Name != ".." && Name.find('/') == std::string::npos
        && Name.find('\0') == std::string::npos;
}

bool Contains(const std::string& Text, std::string_view Part)
{
    return Text.find(Part) != std::string::npos;
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// word0 + "." + word1, the name form of VM listings.
std::string VmName(const std::string& Line)
{
    return GetListWord(Line, 0) + "." + GetListWord(Line, 1);
}

// Applies one comma-terminated EPLF fact; unknown and empty facts are ignored.
void ApplyEplfFact(const std::string& Fact, TListEntry& Out)
{
    if (Fact.empty())
        return;
    const std::string Rest = Fact.substr(1);
    switch (Fact[0]) {
    case 'r': Out.IsFolder = false; break;
    case '/': Out.IsFolder = true; break;
    case 's': Out.Size = Rest; break;
    case 'm': Out.Date = UnixTimeToText(Rest); break;
    case 'i': Out.Link = Rest; break;
    default: break;
    }
}

// The column that holds the size in a Unix-like line, or -1 when the line
// does not have the shape the server type needs.
int UnixSizeColumn(TSkiffServerType ServerType, const std::string& Line, const TListEntry& Entry)
{
    switch (ServerType) {
    case ftpstNetTerm: return 2;
    case ftpstNetware: return 3;
    case ftpstNetPresenz: return Entry.IsFolder ? 2 : 3;
    default: break;
    }
    const std::string Links = GetListWord(Line, 1);
    if (Links.empty())
        return -1;
    return Links[0] == '[' || Entry.Attributes.size() > 10 ? 3 : 4;
}


// Where one blank-separated word of a line lies.
struct TWordSpan {
    std::size_t Start;
    std::size_t End;
};

std::vector<TWordSpan> SplitWords(const std::string& Line)
{
    std::vector<TWordSpan> Words;
    std::size_t Pos = 0;
    while ((Pos = Line.find_first_not_of(' ', Pos)) != std::string::npos) {
        const std::size_t End = std::min(Line.find(' ', Pos), Line.size());
        Words.push_back({Pos, End});
        Pos = End;
    }
    return Words;
}

std::string_view WordAt(const std::string& Line, const TWordSpan& Word)
{
    return std::string_view(Line).substr(Word.Start, Word.End - Word.Start);
}

bool AllDigits(std::string_view Text)
{
    return !Text.empty() && std::all_of(Text.begin(), Text.end(), IsDigit);
}

bool IsMonthName(std::string_view Text)
{
    static constexpr std::array<std::string_view, 12> Months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                "jul", "aug", "sep", "oct", "nov", "dec"};
    if (Text.size() != 3)
        return false;
    const char Lower[3] = {char(Text[0] | 0x20), char(Text[1] | 0x20), char(Text[2] | 0x20)};
    return std::find(Months.begin(), Months.end(), std::string_view(Lower, 3)) != Months.end();
}

std::string UnixDateOfWords(const std::string& Line, const std::vector<TWordSpan>& Words, std::size_t First,
                            const TCalendarDate& Today)
{
    return UnixDateToText(Line.substr(Words[First].Start, Words[First + 2].End - Words[First].Start), Today);
}

// Whether word I starts the shape of a date (month name, day, a third word)
// that follows a size and is followed by a name.
bool DateAt(const std::string& Line, const std::vector<TWordSpan>& Words, std::size_t I)
{
    return I >= 2 && I + 2 < Words.size() && IsMonthName(WordAt(Line, Words[I]))
        && AllDigits(WordAt(Line, Words[I + 1])) && AllDigits(WordAt(Line, Words[I - 1]))
        && Words[I + 2].End < Line.size();
}

// The first word of a readable date (month name, day, then a time or a
// year) that follows a size and is followed by a name; nothing when the line
// holds none.
std::optional<std::size_t> FindUnixDate(const std::string& Line, const std::vector<TWordSpan>& Words,
                                        const TCalendarDate& Today)
{
    for (std::size_t I = 2; I + 2 < Words.size(); ++I)
        if (DateAt(Line, Words, I) && UnixDateOfWords(Line, Words, I, Today) != UnreadableListDate)
            return I;
    return std::nullopt;
}

// The name: everything after the single blank that ends word N, blanks
// included, cut before a link's " -> "; at most 999 bytes.
std::string NameAfterWord(const std::string& Line, const std::vector<TWordSpan>& Words, std::size_t N)
{
    if (N >= Words.size() || Words[N].End >= Line.size())
        return {};
    std::string Name = Line.substr(Words[N].End + 1);
    if (const std::size_t Arrow = Name.find("->"); Arrow != std::string::npos) {
        Name.erase(Arrow);
        if (!Name.empty() && Name.back() == ' ')
            Name.pop_back();
    }
    if (!Name.empty() && Name.back() == '\r')
        Name.pop_back();
    return CutText(Name, MaxNameBytes);
}

// Size, date, owner, group and name read around the date's first word.
void TakeColumnsAroundDate(const std::string& Line, const std::vector<TWordSpan>& Words, std::size_t DateWord,
                           const TCalendarDate& Today, TListEntry& Out)
{
    Out.Size = std::string(WordAt(Line, Words[DateWord - 1]));
    Out.Date = UnixDateOfWords(Line, Words, DateWord, Today);
    Out.Name = NameAfterWord(Line, Words, DateWord + 2);
    // Between the permissions and the size: a link count (when a number),
    // then the owner and the group; a group of several words is kept whole.
    std::size_t First = 1;
    const std::size_t Last = DateWord - 1;
    if (First < Last && AllDigits(WordAt(Line, Words[First])))
        ++First;
    Out.Owner = First < Last ? std::string(WordAt(Line, Words[First])) : std::string();
    Out.Group = First + 1 < Last ? Line.substr(Words[First + 1].Start, Words[Last - 1].End - Words[First + 1].Start)
                                 : std::string();
}

} // namespace

void TListParseState::Reset()
{
    PendingVmsLine.clear();
    Today = LocalToday();
}

// --- Word access -----------------------------------------------------------

std::string GetListWord(const std::string& Line, int N)
{
    if (N < 0)
        return {};
    int Index = 0;
    std::size_t Start = 0;
    for (std::size_t Pos = 0; Pos < Line.size(); ++Pos) {
        if (Line[Pos] != ' ')
            continue;
        if (Index == N)
            return Line.substr(Start, Pos - Start);
        ++Index;
        while (Pos + 1 < Line.size() && Line[Pos + 1] == ' ')
            ++Pos; // a run of blanks counts as one
        Start = Pos + 1;
    }
    return {};
}

std::string GetListName(const std::string& Line, int N)
{
    if (N < 0)
        return {};
    const std::string Text = Line.substr(0, Line.find("->"));
    std::size_t Pos = 0;
    for (int Word = 0; Word < N; ++Word) {
        Pos = Text.find(' ', Pos);
        if (Pos == std::string::npos)
            return {};
        Pos = Text.find_first_not_of(' ', Pos);
        if (Pos == std::string::npos)
            return {};
    }
    if (Pos >= Text.size())
        return {};
    const std::size_t End = Text.find(' ', Pos);
    const std::string Name = End == std::string::npos ? Text.substr(Pos) : Text.substr(End + 1);
    return TrimText(CutText(TrimText(Name), MaxNameBytes));
}

std::string GetListDate(const std::string& Line, int N, bool TwoWords, const TCalendarDate& Today)
{
    std::string Text = GetListWord(Line, N) + " " + GetListWord(Line, N + 1);
    if (!TwoWords)
        Text += " " + GetListWord(Line, N + 2);
    return UnixDateToText(Text, Today);
}

std::string GetLinkTarget(const std::string& Line)
{
    const std::size_t Arrow = Line.find("->");
    return Arrow == std::string::npos ? std::string() : Line.substr(Arrow);
}

bool IsFolderLinkTarget(const std::string& Text)
{
    static constexpr std::array<std::string_view, 7> FileMarks = {
        ".gz", ".exe", ".txt", ".tar", "copying", "readme", ".diff"};
    for (const std::string_view Mark : FileMarks)
        if (Contains(Text, Mark))
            return false;
    return true;
}

// --- Formats ---------------------------------------------------------------

bool ParseEplfLine(const std::string& Line, TListEntry& Out)
{
    // "+fact,fact,...,<TAB>name". The name is everything after the tab, so
    // a comma in it is kept; without a tab it follows the last comma.
    const std::string Body = Line.empty() ? std::string() : Line.substr(1);
    const std::size_t Tab = Body.find('\t');
    const std::size_t LastComma = Body.rfind(',', Tab);
    const std::size_t FactsEnd = Tab != std::string::npos ? Tab
                               : LastComma != std::string::npos ? LastComma + 1 : 0;
    Out.Size = "0";
    Out.Date = UnreadableListDate;
    Out.IsFolder = false;
    std::size_t Start = 0;
    for (std::size_t Comma = Body.find(','); Comma < FactsEnd; Comma = Body.find(',', Start)) {
        ApplyEplfFact(Body.substr(Start, Comma - Start), Out);
        Start = Comma + 1;
    }
    Out.Name = TrimText(Body.substr(Tab != std::string::npos ? Tab + 1 : FactsEnd));
    return !Out.Name.empty();
}

bool ParseVmsLine(const std::string& Line, TListParseState& State, TListEntry& Out)
{
    std::string Text = Line;
    const bool Continued = !State.PendingVmsLine.empty();
    if (Continued) {
        // The blank keeps the name apart from details that start at column 1.
        Text = State.PendingVmsLine + " " + Line;
        State.PendingVmsLine.clear();
    }
    if (Text.find(';') == std::string::npos)
        return false;
    std::string Name = GetListWord(Text, 0);
    if (Name.empty()) {
        // A long name alone on its line; its details follow on the next one.
        // A joined line is never kept again, so at most one line waits.
        if (!Continued)
            State.PendingVmsLine = Text;
        return false;
    }
    Name = Name.substr(0, Name.find(';'));
    const std::size_t Dir = Name.find(".DIR");
    Out.IsFolder = Dir != std::string::npos;
    Out.Name = Name.substr(0, Dir);
    Out.Size = GetListWord(Text, 1);
    Out.Date = GetListDate(Text, 2, true, State.Today);
    return true;
}

bool ParseVmLine(const std::string& Line, const TCalendarDate& Today, TListEntry& Out)
{
    Out.Name = VmName(Line);
    Out.Size = GetListWord(Line, 3);
    Out.Date = GetListDate(Line, 6, true, Today);
    Out.IsFolder = false;
    return true;
}

bool ParseVmVpsLine(const std::string& Line, const TCalendarDate& Today, TListEntry& Out)
{
    if (Contains(Line, "=") || Contains(Line, "totals:") || Contains(Line, " rf trks") || Contains(Line, "track limit"))
        return false;
    Out.Name = VmName(Line);
    Out.Size = GetListWord(Line, 2);
    Out.Date = UnixDateToText(GetListWord(Line, 7) + " " + GetListWord(Line, 6), Today);
    Out.IsFolder = false;
    return true;
}

bool ParseUnixLine(TSkiffServerType ServerType, const std::string& Line, const TCalendarDate& Today, TListEntry& Out)
{
    const char First = Line.empty() ? '\0' : Line[0];
    if (First == 'd' || First == 'l')
        Out.IsFolder = true;
    else if (First == '-' || First == 'f')
        Out.IsFolder = false;
    else
        return false; // "total 12" and the like
    Out.Attributes = GetListWord(Line, 0);
    Out.Owner = GetListWord(Line, 2);
    Out.Group = GetListWord(Line, 3);
    const int SizeColumn = UnixSizeColumn(ServerType, Line, Out);
    const std::vector<TWordSpan> Words = SplitWords(Line);
    // Most lines have the layout the fixed columns expect; only the others
    // are searched for their date.
    const std::optional<std::size_t> DateWord = SizeColumn >= 0 && DateAt(Line, Words, std::size_t(SizeColumn + 1))
        ? std::optional<std::size_t>(std::size_t(SizeColumn + 1))
        : FindUnixDate(Line, Words, Today);
    if (DateWord && *DateWord != static_cast<std::size_t>(SizeColumn + 1)) {
        // The fixed columns miss this layout (an ACL mark after the
        // permissions, no group or link-count column, blanks in an owner's
        // name): the date tells where the size and the name are.
        TakeColumnsAroundDate(Line, Words, *DateWord, Today, Out);
        return true;
    }
    if (SizeColumn < 0)
        return false;
    Out.Size = GetListWord(Line, SizeColumn);
    Out.Date = GetListDate(Line, SizeColumn + 1, false, Today);
    Out.Name = NameAfterWord(Line, Words, static_cast<std::size_t>(SizeColumn + 3));
    return true;
}

bool ParseDosLine(const std::string& Line, TListEntry& Out)
{
    // "01-15-03  10:30AM       <DIR>          pub": the name starts 22
    // characters after the time, which is column 40 with a 12-hour time and
    // two characters earlier with a 24-hour one.
    constexpr std::size_t NameAfterTime = 22;
    Out.Size = GetListWord(Line, 2);
    Out.IsFolder = Out.Size == "<DIR>" || Out.Size == "<JUNCTION>";
    if (Out.IsFolder)
        Out.Size = "0";
    const std::string Time = GetListWord(Line, 1);
    Out.Date = DosDateToText(GetListWord(Line, 0), Time);
    const std::size_t TimeEnd = Line.find(Time, GetListWord(Line, 0).size()) + Time.size();
    const std::size_t NameColumn = Time.empty() ? 39 : TimeEnd + NameAfterTime;
    Out.Name = Line.size() > NameColumn ? Line.substr(NameColumn) : std::string();
    return true;
}

// --- One line --------------------------------------------------------------

bool ParseListLine(TSkiffServerType ServerType, const std::string& Line, TListParseState& State, TListEntry& Out)
{
    Out = TListEntry();
    bool IsEntry = false;
    bool TestLink = true;
    if (Line.empty()) {
        return false;
    } else if (Line[0] == '+') {
        IsEntry = ParseEplfLine(Line, Out);
        TestLink = false;
    } else if (ServerType == ftpstVmsMultinet || ServerType == ftpstVmsUcx) {
        IsEntry = ParseVmsLine(Line, State, Out);
    } else if (ServerType == ftpstVM) {
        IsEntry = ParseVmLine(Line, State.Today, Out);
    } else if (ServerType == ftpstVMVPS) {
        IsEntry = ParseVmVpsLine(Line, State.Today, Out);
    } else if (IsDigit(Line[0])) {
        IsEntry = ParseDosLine(Line, Out);
        TestLink = false;
    } else {
        IsEntry = ParseUnixLine(ServerType, Line, State.Today, Out);
    }
    if (IsEntry && TestLink) {
        Out.Link = GetLinkTarget(Line);
        if (!Out.Link.empty())
            Out.IsFolder = IsFolderLinkTarget(LowerCaseAscii(Out.Link));
    }
    if (!IsEntry || !IsEntryName(Out.Name)) {
        Out = TListEntry();
        return false;
    }
    return true;
}

} // namespace lb
