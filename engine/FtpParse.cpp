#include "engine/FtpParse.h"

#include <array>
#include <string_view>

namespace lb {

namespace {

constexpr std::size_t MaxNameBytes = 999;

// A name that can stand for one entry of the listed folder.
bool IsEntryName(const std::string& Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos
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
    if (SizeColumn < 0)
        return false;
    Out.Size = GetListWord(Line, SizeColumn);
    Out.Date = GetListDate(Line, SizeColumn + 1, false, Today);
    Out.Name = GetListName(Line, SizeColumn + 3);
    return true;
}

bool ParseDosLine(const std::string& Line, TListEntry& Out)
{
    // "01-15-03  10:30AM       <DIR>          pub": the name starts at column 40.
    constexpr std::size_t NameColumn = 39;
    Out.Size = GetListWord(Line, 2);
    Out.IsFolder = Out.Size == "<DIR>";
    if (Out.IsFolder)
        Out.Size = "0";
    Out.Date = DosDateToText(GetListWord(Line, 0), GetListWord(Line, 1));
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
