#include "engine/FtpNameCodec.h"

#include "engine/FtpUploadName.h"

#include "engine/Ftp.h"
#include "engine/FtpNameEvidence.h"
#include "platform/TextCodec.h"

#include <optional>

namespace lb {

QString ShownName(TNameEncoding encoding, std::string_view bytes)
{
    return encoding == TNameEncoding::Gb18030 ? DecodeGb18030First(bytes) : DecodeText(bytes);
}

QString ShownName(const TSkiff& client, std::string_view bytes) { return ShownName(client.NameEncoding, bytes); }

bool ListingSpeaksGb18030(const TSkiffFileInfoList& list)
{
    TNameEvidence evidence;
    for (int i = 0; i < list.Count(); ++i)
        evidence.Gather(list.Field(i, TSkiffFileInfoList::colName));
    return evidence.Told() == TNameEncoding::Gb18030;
}

void SettleNameEncoding(TSkiff& client)
{
    // A connection that has only ever shown GBK names reads runs of Latin-1
    // letters as GBK too (葡萄 is "ÆÏÌÑ").
    const bool latin1RunsCount = client.FolderEncodings.OnlyGbkSeen();
    TNameEvidence evidence;
    for (const TSkiffFileInfoList* list : {client.Files.get(), client.Directories.get()})
        for (int i = 0; list && i < list->Count(); ++i)
            evidence.Gather(list->Field(i, TSkiffFileInfoList::colName), latin1RunsCount);
    client.FolderEncodings.Told(client.CurrentDirectory, evidence.Told());
    FollowCurrentFolder(client);
}

void FollowCurrentFolder(TSkiff& client) { client.NameEncoding = client.FolderEncodings.Of(client.CurrentDirectory); }

namespace {

// Walks the folders of a path from the folder it starts in: the current
// folder, or "/" for a path that begins with "/". The current folder reads
// as the client does.
class TPathWalk {
public:
    TPathWalk(const TSkiff& client, std::string_view path)
        : FClient(client), FCurrent(NormalRemotePath("/", client.CurrentDirectory)),
          FWalk(client.FolderEncodings, !path.empty() && path.front() == '/' ? std::string_view("/") : FCurrent)
    {
    }
    void Enter(std::string_view part) { FWalk.Enter(part); }
    void EnterPath(std::string_view path) { FWalk.EnterPath(path); }
    // The encoding of the folder reached.
    TNameEncoding Encoding() const { return FWalk.Folder() == FCurrent ? FClient.NameEncoding : FWalk.Encoding(); }

private:
    const TSkiff& FClient;
    const std::string FCurrent;
    TFolderWalk FWalk;
};

// Calls part(text, encoding) for each part of `path` between its slashes,
// with the encoding of the folder that lists it, and slash() for each slash.
// `spelt` gives the bytes of a part as the server holds them.
template <typename Part, typename Slash, typename Spelt>
void ForEachPathPart(const TSkiff& client, std::string_view path, Part part, Slash slash, Spelt spelt)
{
    TPathWalk walk(client, path);
    for (size_t start = 0;;) {
        const size_t found = path.find('/', start);
        const size_t end = found == std::string_view::npos ? path.size() : found;
        if (end > start) {
            const std::string_view text = path.substr(start, end - start);
            part(text, walk.Encoding());
            walk.Enter(spelt(text));
        }
        if (found == std::string_view::npos)
            return;
        slash();
        start = found + 1;
    }
}

} // namespace

TNameEncoding FolderNameEncoding(const TSkiff& client, const std::string& folder)
{
    if (folder == client.CurrentDirectory)
        return client.NameEncoding;
    TPathWalk walk(client, folder);
    walk.EnterPath(folder);
    return walk.Encoding();
}

TNameEncoding EntryNameEncoding(const TSkiff& client, std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    TPathWalk walk(client, path);
    walk.EnterPath(std::string_view(path).substr(0, slash == std::string::npos ? 0 : slash));
    return walk.Encoding();
}

QString ShownPath(const TSkiff& client, const std::string& path)
{
    // Each part is read the way the folder that lists it reads its names.
    QString shown;
    ForEachPathPart(
        client, path, [&](std::string_view part, TNameEncoding encoding) { shown += ShownName(encoding, part); },
        [&] { shown += QLatin1Char('/'); }, [](std::string_view part) { return part; });
    return shown;
}

std::string ServerPath(const TSkiff& client, const QString& text)
{
    // Each part is spelled the way the folder it names something in spells
    // names; the folders are known by the bytes spelled so far.
    const std::string typed = text.toStdString();
    std::string spelt;
    std::string lastPart;
    ForEachPathPart(
        client, typed,
        [&](std::string_view part, TNameEncoding encoding) {
            lastPart = ServerName(encoding, Utf8Text(part));
            spelt += lastPart;
        },
        [&] { spelt += '/'; }, [&](std::string_view) { return std::string_view(lastPart); });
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
