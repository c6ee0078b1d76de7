#include "engine/FtpNameCodec.h"

#include "engine/FtpUploadName.h"

#include "engine/Ftp.h"
#include "engine/FtpCommonHanzi.h"
#include "platform/TextCodec.h"

#include <optional>

namespace lb {

QString ShownName(TNameEncoding encoding, std::string_view bytes)
{
    return encoding == TNameEncoding::Gb18030 ? DecodeGb18030First(bytes) : DecodeText(bytes);
}

QString ShownName(const TSkiff& client, std::string_view bytes) { return ShownName(client.NameEncoding, bytes); }

namespace {

bool IsGbkPairByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// One character written as a GB18030 byte pair whose bytes are both 0x81 or
// above. A Latin-1 letter followed by an ASCII one is a pair too ("Müller":
// FC 6C), but with an ASCII second byte.
struct TGbkPair {
    unsigned char Lead = 0;
    unsigned char Trail = 0;

    bool OfLatin1Letters() const { return IsLatin1Letter(Lead) && IsLatin1Letter(Trail); }
    bool CommonHanzi() const { return Latin1LettersReadAsCommonHanzi(Lead, Trail); }
};

// Two pairs in a row read as Chinese. Four Latin-1 letters in a row make two
// pairs as well ("ÆØÅæ": 曝沛, "ääää"): a run made only of such letters
// counts when both its characters are common ones (中文 is "ÖÐÎÄ", 音乐
// "ÒôÀÖ"), which few runs of letters make.
bool ReadAsChinese(TGbkPair first, TGbkPair second)
{
    if (!first.OfLatin1Letters() || !second.OfLatin1Letters())
        return true;
    return first.CommonHanzi() && second.CommonHanzi();
}

bool HasTwoGbkPairsInARow(std::string_view bytes)
{
    std::optional<TGbkPair> previous;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            previous.reset();
            ++i;
            continue;
        }
        const unsigned char trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const bool fourBytes = trail >= 0x30 && trail <= 0x39;
        std::optional<TGbkPair> pair;
        if (!fourBytes && IsGbkPairByte(lead) && IsGbkPairByte(trail))
            pair = TGbkPair{lead, trail};
        if (previous && pair && ReadAsChinese(*previous, *pair))
            return true;
        previous = pair;
        i += fourBytes ? 4 : 2;
    }
    return false;
}

// What the names of a listing tell about the server's spelling.
struct TListingEvidence {
    bool Gbk = false;  // a name only a GBK server writes
    bool Utf8 = false; // Chinese written in UTF-8

    void Gather(const TSkiffFileInfoList& list)
    {
        for (int i = 0; i < list.Count() && !Utf8; ++i) {
            const std::string& name = list.Field(i, TSkiffFileInfoList::colName);
            if (IsUtf8WithLongSequence(name))
                Utf8 = true;
            else if (!Gbk && HasTwoGbkPairsInARow(name) && IsGb18030Only(name))
                Gbk = true;
        }
    }
    bool SpeaksGb18030() const { return Gbk && !Utf8; }
    // Nothing when the names tell neither.
    std::optional<TNameEncoding> Told() const
    {
        if (Utf8)
            return TNameEncoding::Utf8;
        if (SpeaksGb18030())
            return TNameEncoding::Gb18030;
        return std::nullopt;
    }
};

} // namespace

bool ListingSpeaksGb18030(const TSkiffFileInfoList& list)
{
    TListingEvidence evidence;
    evidence.Gather(list);
    return evidence.SpeaksGb18030();
}

void SettleNameEncoding(TSkiff& client)
{
    TListingEvidence evidence;
    for (const TSkiffFileInfoList* list : {client.Files.get(), client.Directories.get()})
        if (list)
            evidence.Gather(*list);
    client.FolderEncodings.Told(client.CurrentDirectory, evidence.Told());
    FollowCurrentFolder(client);
}

void FollowCurrentFolder(TSkiff& client) { client.NameEncoding = client.FolderEncodings.Of(client.CurrentDirectory); }

TNameEncoding FolderNameEncoding(const TSkiff& client, const std::string& folder)
{
    return folder == client.CurrentDirectory ? client.NameEncoding : client.FolderEncodings.Of(folder);
}

namespace {

// The folder that lists the part of `path` that begins at `start`: a path
// that does not begin with "/" begins in the current folder.
std::string ListingFolder(const TSkiff& client, const std::string& path, size_t start)
{
    if (start == 0)
        return client.CurrentDirectory;
    return start == 1 ? std::string("/") : path.substr(0, start - 1);
}

// Calls part(start, end) for each part of `path` between its slashes, and
// slash() for each slash.
template <typename Part, typename Slash>
void ForEachPathPart(const std::string& path, Part part, Slash slash)
{
    for (size_t start = 0;;) {
        const size_t found = path.find('/', start);
        const size_t end = found == std::string::npos ? path.size() : found;
        if (end > start)
            part(start, end);
        if (found == std::string::npos)
            return;
        slash();
        start = found + 1;
    }
}

} // namespace

TNameEncoding EntryNameEncoding(const TSkiff& client, std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return FolderNameEncoding(client, ListingFolder(client, path, slash == std::string::npos ? 0 : slash + 1));
}

QString ShownPath(const TSkiff& client, const std::string& path)
{
    // Each part is read the way the folder that lists it reads its names.
    const std::string_view bytes(path);
    QString shown;
    ForEachPathPart(
        path,
        [&](size_t start, size_t end) {
            shown += ShownName(FolderNameEncoding(client, ListingFolder(client, path, start)), bytes.substr(start, end - start));
        },
        [&] { shown += QLatin1Char('/'); });
    return shown;
}

std::string ServerPath(const TSkiff& client, const QString& text)
{
    // Each part is spelled the way the folder it names something in spells
    // names; the folders are known by the bytes spelled so far.
    const std::string typed = text.toStdString();
    std::string spelt;
    ForEachPathPart(
        typed,
        [&](size_t start, size_t end) {
            const std::string folder = ListingFolder(client, spelt, spelt.size());
            spelt += ServerName(FolderNameEncoding(client, folder), Utf8Text(typed.substr(start, end - start)));
        },
        [&] { spelt += '/'; });
    return spelt;
}

QString ShownServerLine(const TSkiff& client, std::string_view line)
{
    // A path in a command or a reply begins at a "/" that begins a word or
    // follows a quote; what follows its last "/" is read with its last part.
    for (size_t slash = line.find('/'); slash != std::string_view::npos; slash = line.find('/', slash + 1)) {
        const char before = slash == 0 ? ' ' : line[slash - 1];
        if (before == ' ' || before == '"')
            return ShownName(client, line.substr(0, slash)) + ShownPath(client, std::string(line.substr(slash)));
    }
    return ShownName(client, line);
}

std::string ServerName(TNameEncoding encoding, const QString& text)
{
    if (encoding == TNameEncoding::Gb18030)
        return EncodeGb18030(text);
    return text.toStdString();
}

std::string ServerName(const TSkiff& client, const QString& text) { return ServerName(client.NameEncoding, text); }

std::string ServerNameOfLocal(const TSkiff& client, const std::string& localBytes)
{
    return UploadName(localBytes, SettledNameEncoding(client));
}

} // namespace lb
