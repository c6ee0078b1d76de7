#include "engine/FtpIndex.h"

#include "engine/Ftp.h"
#include "engine/FtpMisc.h"
#include "engine/FtpNameCodec.h"
#include "engine/FtpTypes.h"
#include "platform/OwnFiles.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace lb {
namespace {

using TLines = std::vector<std::string>;

// Where a description goes: both lists (folders first), or one of them.
enum class TTarget { Both, Folders, Files };

enum class TLayout { Generic, Keeper, SinceDate, WinSite, FileExt };

std::optional<TLines> LoadLines(const std::string& FileName)
{
    // Read for the file's size, not into a buffer of the largest size allowed.
    const TOwnFileRead file = ReadOwnFile(QString::fromStdString(FileName), MaxIndexFileSize);
    if (file.Status != TOwnFileStatus::Read)
        return std::nullopt;
    const QByteArray& bytes = file.Bytes;
    // A line ends at CR, at LF or at CR LF.
    TLines lines;
    std::string line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

// Columns first..last (counted from 1, last included) of a line, trimmed;
// whatever of them the line has.
std::string Columns(const std::string& line, std::size_t first, std::size_t last = std::string::npos)
{
    if (first > line.size())
        return {};
    const std::size_t count = last == std::string::npos ? std::string::npos : last - first + 1;
    return TrimText(line.substr(first - 1, count));
}

// A CR or LF inside a description would split the entry's line in the
// listing cache, and the entry would vanish from it.
std::string WithoutControlBytes(std::string text)
{
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7F)
            c = ' ';
    }
    return text;
}

class TDescriber {
public:
    TDescriber(TSkiffFileInfoList& directories, TSkiffFileInfoList& files, TNameEncoding encoding)
        : Directories(directories), Files(files), Encoding(encoding)
    {
    }

    void Describe(const std::string& name, const std::string& description, TTarget target = TTarget::Both)
    {
        if (name.empty())
            return;
        const std::string text = WithoutControlBytes(description);
        if (target != TTarget::Files)
            SetIn(Directories, name, text);
        if (target != TTarget::Folders)
            SetIn(Files, name, text);
    }

private:
    void SetIn(TSkiffFileInfoList& list, const std::string& name, const std::string& text) const
    {
        const int index = list.IndexOfName(name, Encoding);
        if (index >= 0)
            list.SetField(index, TSkiffFileInfoList::colDescription, text);
    }

    TSkiffFileInfoList& Directories;
    TSkiffFileInfoList& Files;
    TNameEncoding Encoding;
};

TLayout LayoutOf(const TLines& lines)
{
    if (lines.size() < 2)
        return TLayout::Generic;
    if (lines[0].find("do not edit by hand!") != std::string::npos
        && LowerCaseAscii(lines[0]).find("keeper") != std::string::npos)
        return TLayout::Keeper;
    if (lines[1] == "Some files may have been added or deleted since that date.  See")
        return TLayout::SinceDate;
    if (lines[1] == "** WinSite (tm):  The Planet's Largest Software Archive for Windows")
        return TLayout::WinSite;
    if (lines.size() >= 3 && lines[2] == "File     Ext     Size   Date     Time   Description")
        return TLayout::FileExt;
    return TLayout::Generic;
}

// "name description", or '"name with blanks" description'.
void ReadGeneric(const TLines& lines, TDescriber& describer)
{
    for (const std::string& raw : lines) {
        const std::string line = TrimText(raw);
        if (line.empty())
            continue;
        std::size_t nameEnd;
        std::string name;
        if (line[0] == '"') {
            nameEnd = line.find('"', 1);
            if (nameEnd == std::string::npos)
                continue;
            name = TrimText(line.substr(1, nameEnd - 1));
        } else {
            nameEnd = line.find(' ');
            if (nameEnd == std::string::npos)
                continue;
            name = TrimText(line.substr(0, nameEnd));
        }
        describer.Describe(name, TrimText(line.substr(nameEnd + 1)));
    }
}

void ReadFileExt(const TLines& lines, TDescriber& describer)
{
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        describer.Describe(Columns(line, 1, 8) + "." + Columns(line, 10, 12), Columns(line, 41));
    }
}

void ReadKeeper(const TLines& lines, TDescriber& describer)
{
    const std::string rule(78, '-');
    const auto ruleLine = std::find(lines.begin() + 1, lines.end(), rule);
    if (ruleLine == lines.end())
        return;
    for (auto it = ruleLine + 1; it != lines.end(); ++it) {
        const std::string line = TrimText(*it);
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        std::string name = line.substr(0, blank);
        const bool folder = name.back() == '/';
        if (folder)
            name.pop_back();
        describer.Describe(name, TrimText(line.substr(blank + 1)), folder ? TTarget::Folders : TTarget::Files);
    }
}

void ReadSinceDate(const TLines& lines, TDescriber& describer)
{
    for (std::size_t i = 9; i < lines.size(); ++i)
        describer.Describe(Columns(lines[i], 1, 13), Columns(lines[i], 34));
}

// Pairs of lines: the name in the first, the description in the second.
void ReadWinSite(const TLines& lines, TDescriber& describer)
{
    const std::string rule(78, '*');
    for (std::size_t i = 22; i + 1 < lines.size() && lines[i] != rule; i += 2)
        describer.Describe(Columns(lines[i], 1, 13), TrimText(lines[i + 1]));
}

} // namespace

bool ReadIndexFile(const std::string& FileName, TSkiffFileInfoList& Directories, TSkiffFileInfoList& Files,
                   TNameEncoding Encoding)
{
    Directories.ClearColumn(TSkiffFileInfoList::colDescription);
    Files.ClearColumn(TSkiffFileInfoList::colDescription);
    const std::optional<TLines> lines = LoadLines(FileName);
    if (!lines)
        return false;
    TDescriber describer(Directories, Files, Encoding);
    switch (LayoutOf(*lines)) {
    case TLayout::Generic:
        ReadGeneric(*lines, describer);
        break;
    case TLayout::FileExt:
        ReadFileExt(*lines, describer);
        break;
    case TLayout::Keeper:
        ReadKeeper(*lines, describer);
        break;
    case TLayout::SinceDate:
        ReadSinceDate(*lines, describer);
        break;
    case TLayout::WinSite:
        ReadWinSite(*lines, describer);
        break;
    }
    return true;
}

bool IndexFileReceived(TSkiff& Client, const std::string& FileName)
{
    ++Client.ListingSerial;
    // The index names entries the way the listing did: the listing settles
    // how this connection spells names before the index is matched to it.
    SettleNameEncoding(Client);
    const bool read = ReadIndexFile(FileName, *Client.Directories, *Client.Files, Client.NameEncoding);
    Client.SaveCache();
    Client.FireWithNotify(Client.OnIndexFileReceived, nfIndexFileReceived);
    return read;
}

} // namespace lb
