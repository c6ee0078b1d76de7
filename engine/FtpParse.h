// Turns one line of a LIST reply into one remote entry. Knows EPLF, Unix-like
// listings (with the fixed size columns of some servers), DOS, VMS (entries
// that may span two lines), VM and VM/VPS.
//
// Every line comes from the server and may be hostile: the functions here
// read only inside the line, and a line never yields an entry whose name is
// empty, ".", "..", or holds "/" or NUL.
#pragma once

#include "engine/FtpMisc.h"
#include "engine/FtpTypes.h"

#include <string>

namespace lb {

// One parsed entry. Fields the line's format does not give stay empty.
struct TListEntry {
    std::string Name;
    std::string Size; // as listed; may exceed 32 bits ("5000000000")
    std::string Date; // "yyyy-mm-dd hh:mm", "mm-dd-yy hh:mm AM" or UnreadableListDate
    std::string Link; // "-> target" for links; the identifier for EPLF
    std::string Attributes;
    std::string Owner;
    std::string Group;
    bool IsFolder = false;
};

// What the parser carries from line to line within one listing. The client
// owns one and calls Reset() when a listing starts.
struct TListParseState {
    // The first line of a VMS entry whose details follow on the next line.
    std::string PendingVmsLine;
    // The date a Unix date without a year is read against (set by Reset).
    TCalendarDate Today = LocalToday();

    void Reset();
};

// Parses one line (without its CR LF). Returns true and fills Out when the
// line is an entry; otherwise Out is cleared.
bool ParseListLine(TSkiffServerType ServerType, const std::string& Line, TListParseState& State, TListEntry& Out);

// Word N (from 0) after runs of blanks are reduced to one blank; a word
// counts only when a blank follows it, so the last word of a line is empty.
// Only the blank separates words.
std::string GetListWord(const std::string& Line, int N);

// The name after word N: the line is cut at its first "->", N words are
// skipped, and the name is the rest after the blank that follows word N,
// trimmed (word N itself when no blank follows it; empty when the line has
// no word N). At most 999 bytes.
std::string GetListName(const std::string& Line, int N);

// Words N and N+1 (TwoWords) or N to N+2, joined by blanks, read as a Unix
// listing date against Today.
std::string GetListDate(const std::string& Line, int N, bool TwoWords, const TCalendarDate& Today);

// The text from the first "->" to the end, "->" included; empty without one.
std::string GetLinkTarget(const std::string& Line);

// Guess from a (lower-case) link text whether the link points at a folder:
// true unless it names an archive, program or text file.
bool IsFolderLinkTarget(const std::string& Text);

// The single formats; each fills Out and returns whether the line is an
// entry, before the name check of ParseListLine.
bool ParseEplfLine(const std::string& Line, TListEntry& Out);
bool ParseVmsLine(const std::string& Line, TListParseState& State, TListEntry& Out);
bool ParseVmLine(const std::string& Line, const TCalendarDate& Today, TListEntry& Out);
bool ParseVmVpsLine(const std::string& Line, const TCalendarDate& Today, TListEntry& Out);
bool ParseUnixLine(TSkiffServerType ServerType, const std::string& Line, const TCalendarDate& Today, TListEntry& Out);
bool ParseDosLine(const std::string& Line, TListEntry& Out);

} // namespace lb
