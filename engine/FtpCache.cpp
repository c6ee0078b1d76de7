#include "engine/FtpCache.h"

#include "engine/FtpMisc.h"
#include "platform/DamagedFile.h"
#include "platform/FolderNotices.h"
#include "platform/OwnFiles.h"
#include "platform/ProgramFolders.h"
#include "platform/WholeFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {

namespace {

struct TCacheState {
    bool Ready = false;
    bool Usable = false; // the folder and its base are the user's own
    std::string Folder;
    int32_t StartupDay = 0;
};

TCacheState& State()
{
    static TCacheState Cache;
    return Cache;
}

void EnsureReady()
{
    if (!State().Ready)
        InitFtpCache();
}

constexpr QFile::Permissions PrivateFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// Far more than the listing of the largest folder a server sends.
constexpr qint64 MaxListingBytes = qint64(256) << 20;

// Creates Path and its missing parents, each private to the user.
bool MakePrivateFolders(const QString& Path)
{
    const QFileInfo Info(Path);
    if (Info.isDir())
        return true;
    if (Info.exists())
        return false;
    const QString Parent = Info.absolutePath();
    if (Parent != Path && !MakePrivateFolders(Parent))
        return false;
    return QDir().mkdir(Path, PrivateFolderMode) || QFileInfo(Path).isDir();
}

// The cache folder is emptied at every login: it must be a folder of the
// user's own itself, never a link to one.
bool OwnFolder(const QString& Path)
{
    struct stat Info {};
    return ::lstat(QFile::encodeName(Path).constData(), &Info) == 0 && S_ISDIR(Info.st_mode)
        && Info.st_uid == ::geteuid();
}

// Anything else in the folder's place (a link, a file, a folder of another
// user) is kept under a name of its own, untouched, a private folder takes
// its place, and the user hears of it. A base folder of another user's is
// left alone: nothing in it is read, moved or written, and the cache is not
// used.
void CreateCacheFolder()
{
    const QString Folder = QDir::cleanPath(QString::fromUtf8(State().Folder));
    const QString Base = QFileInfo(Folder).absolutePath();
    State().Usable = false;
    // The base folder and the cache folder are the user's own and private,
    // also when they were there before.
    if (!MakePrivateFolders(Base) || !MakePrivateFolder(Base))
        return;
    if (OwnFileExists(Folder) && !OwnFolder(Folder))
        NoteFolder({TFolderNoticeKind::SetAside, Folder, MoveDamagedAside(Folder), 0});
    State().Usable = MakePrivateFolder(Folder) && OwnFolder(Folder);
}

// --- File names --------------------------------------------------------------

// The longest name one folder entry may have, in bytes.
constexpr std::size_t MaxNameBytes = 255;
// Starts the hash of a name too long to keep whole; no encoded text holds it.
constexpr char HashMarker = '~';
constexpr std::size_t HashHexBytes = 40;

constexpr std::string_view DirectoriesSuffix = ".cached";
constexpr std::string_view FilesSuffix = ".cachef";

// Bytes that a file name may not hold, or that a file dialog would alter.
bool RefusedInName(unsigned char C)
{
    return C < 0x20 || C == 0x7F || std::strchr("/\\<>|:*?\"", C) != nullptr;
}

// True when the Length bytes at Pos are one whole, valid UTF-8 character, so
// that the name passes through QString unchanged.
bool ValidUtf8Char(const std::string& Text, std::size_t Pos, std::size_t Length)
{
    const QByteArray Bytes(Text.data() + Pos, qsizetype(Length));
    return QString::fromUtf8(Bytes).toUtf8() == Bytes;
}

void AppendEscape(std::string& Out, unsigned char C)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    Out += '%';
    Out += Hex[C >> 4];
    Out += Hex[C & 0x0F];
}

// Percent-encodes "%", the hash marker, the bytes in Reserved, bytes a file
// name may not hold and bytes that are not UTF-8. The result decodes back to
// Text, so distinct texts stay distinct.
std::string EncodeNamePart(const std::string& Text, std::string_view Reserved)
{
    std::string Out;
    Out.reserve(Text.size());
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        const auto C = static_cast<unsigned char>(Text[Pos]);
        if (C >= 0x80) {
            const std::size_t Length = Utf8CharLength(Text, Pos);
            if (ValidUtf8Char(Text, Pos, Length)) {
                Out.append(Text, Pos, Length);
                Pos += Length;
                continue;
            }
            AppendEscape(Out, C);
        } else if (C == '%' || C == HashMarker || RefusedInName(C) || Reserved.find(char(C)) != Reserved.npos) {
            AppendEscape(Out, C);
        } else {
            Out += char(C);
        }
        ++Pos;
    }
    return Out;
}

// Each "/" of the path becomes "-"; a "-" inside a component is escaped, so
// "/a-b" and "/a/b" differ. A "(" that begins the path is escaped so that the
// path never reads as a user part.
std::string EncodePath(const std::string& Path)
{
    std::string Out;
    std::size_t Start = 0;
    while (true) {
        const std::size_t Slash = Path.find('/', Start);
        Out += EncodeNamePart(Path.substr(Start, Slash - Start), "-");
        if (Slash == std::string::npos)
            break;
        Out += '-';
        Start = Slash + 1;
    }
    if (!Out.empty() && Out.front() == '(')
        Out.replace(0, 1, "%28");
    return Out;
}

bool AnonymousUser(const std::string& User)
{
    const std::string Lower = LowerCaseAscii(User);
    return Lower == "ftp" || Lower == "anonymous";
}

// "Host[Port]-(User)-Path", each part encoded so that the parts can be told
// apart: the host holds no "[", the user no ")", the path does not begin with
// "(".
std::string SiteText(const std::string& Host, const std::string& User, const std::string& Path, int Port)
{
    std::string Site = EncodeNamePart(Host, "[") + "[" + std::to_string(Port) + "]-";
    if (!AnonymousUser(User))
        Site += "(" + EncodeNamePart(User, ")") + ")-";
    return Site + EncodePath(Path);
}

// Site texts too long for one folder entry keep their beginning and get the
// SHA-1 of the whole text; only such names hold the hash marker.
std::string FitName(const std::string& Site, std::string_view Suffix)
{
    if (Site.size() + Suffix.size() <= MaxNameBytes)
        return Site + std::string(Suffix);
    const QByteArray Hash =
        QCryptographicHash::hash(QByteArray::fromStdString(Site), QCryptographicHash::Sha1).toHex();
    const std::size_t Keep = MaxNameBytes - Suffix.size() - 1 - HashHexBytes;
    return CutText(Site, Keep) + HashMarker + Hash.toStdString() + std::string(Suffix);
}

// --- File contents -------------------------------------------------------------

// Fields in the order of the file's eight lines per entry.
constexpr int FieldOrder[] = {
    TSkiffFileInfoList::colName,  TSkiffFileInfoList::colAttributes, TSkiffFileInfoList::colDate,
    TSkiffFileInfoList::colSize,  TSkiffFileInfoList::colLink,       TSkiffFileInfoList::colOwner,
    TSkiffFileInfoList::colGroup, TSkiffFileInfoList::colDescription};
constexpr std::size_t LinesPerEntry = std::size(FieldOrder);
constexpr std::string_view LineEnd = "\r\n";

bool StorableEntry(const TSkiffFileInfoList& List, int Index)
{
    for (const int Column : FieldOrder) {
        if (List.Field(Index, Column).find_first_of("\r\n") != std::string::npos)
            return false;
    }
    return true;
}

std::string FormatListing(const TSkiffFileInfoList& List)
{
    // The text is sized first: a long listing then goes into one buffer
    // without being copied as it grows.
    std::vector<int> Stored;
    Stored.reserve(static_cast<std::size_t>(List.Count()));
    std::size_t Length = 0;
    for (int I = 0; I < List.Count(); ++I) {
        if (!StorableEntry(List, I))
            continue;
        Stored.push_back(I);
        for (const int Column : FieldOrder)
            Length += List.Field(I, Column).size() + LineEnd.size();
    }
    std::string Text = std::to_string(Stored.size());
    Text += LineEnd;
    Text.reserve(Text.size() + Length);
    for (const int I : Stored) {
        for (const int Column : FieldOrder) {
            Text += List.Field(I, Column);
            Text += LineEnd;
        }
    }
    return Text;
}

// Lines end at LF, with a CR before it dropped; text after the last line end
// is one more line.
std::vector<std::string_view> SplitLines(std::string_view Text)
{
    std::vector<std::string_view> Lines;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = Text.find('\n', Start);
        const std::size_t Next = End == std::string_view::npos ? Text.size() : End + 1;
        if (End == std::string_view::npos)
            End = Text.size();
        else if (End > Start && Text[End - 1] == '\r')
            --End;
        Lines.push_back(Text.substr(Start, End - Start));
        Start = Next;
    }
    return Lines;
}

// The entry count of line 1, when it is a decimal number of entries that the
// remaining lines hold exactly.
std::optional<std::size_t> ReadCount(const std::vector<std::string_view>& Lines)
{
    if (Lines.empty())
        return std::nullopt;
    const std::string Text = TrimText(std::string(Lines.front()));
    std::size_t Count = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Count);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
        return std::nullopt;
    // More lines than the count covers is damage as much as fewer: taking
    // the first entries would show a listing silently cut.
    if (Count != (Lines.size() - 1) / LinesPerEntry || (Lines.size() - 1) % LinesPerEntry != 0)
        return std::nullopt;
    return Count;
}

std::optional<TSkiffFileInfoList> ParseListing(std::string_view Text)
{
    const std::vector<std::string_view> Lines = SplitLines(Text);
    const std::optional<std::size_t> Count = ReadCount(Lines);
    if (!Count)
        return std::nullopt;
    TSkiffFileInfoList List;
    for (std::size_t K = 0; K < *Count; ++K) {
        SkiffFileInfo Info;
        std::string* Fields[] = {&Info.Name, &Info.Attributes, &Info.Date,  &Info.Size,
                                 &Info.Link, &Info.Owner,      &Info.Group, &Info.Description};
        for (std::size_t F = 0; F < LinesPerEntry; ++F)
            *Fields[F] = Lines[1 + K * LinesPerEntry + F];
        List.AddInfo(Info);
    }
    return List;
}

bool Stale(const QFileInfo& Info, int ExpireDays)
{
    if (ExpireDays <= 0)
        return false;
    const QDate Changed = Info.lastModified().date();
    const int64_t ChangedDay = DateToDayNumber(Changed.year(), Changed.month(), Changed.day());
    return ChangedDay + ExpireDays <= State().StartupDay;
}

// Written beside the target and renamed over it, so a reader never sees half
// a listing. Not synced to the disk: the cache is emptied at every login and
// any listing in it can be fetched again, while a disk flush per folder
// listed would slow every walk through a tree.
bool WriteListing(const std::string& FileName, const TSkiffFileInfoList& List)
{
    TWholeFileOptions Options;
    Options.Private = true;
    Options.Sync = false;
    const std::string Text = FormatListing(List);
    return WriteWholeFile(QString::fromUtf8(FileName), QByteArrayView(Text.data(), qsizetype(Text.size())), Options) == 0;
}

} // namespace

std::string CacheFolder()
{
    EnsureReady();
    return State().Folder;
}

void InitFtpCache()
{
    InitFtpMisc();
    TCacheState& Cache = State();
    Cache.Folder = GetStartupWindowsDir() + "/FtpTempFile/";
    Cache.StartupDay = TodayDayNumber();
    Cache.Ready = true;
    CreateCacheFolder();
}

void SetCacheStartupDay(int32_t DayNumber)
{
    EnsureReady();
    State().StartupDay = DayNumber;
}

std::string GetCacheFileName(const std::string& Host, const std::string& User, const std::string& Path, int Port,
                             bool Directories)
{
    return CacheFolder() + FitName(SiteText(Host, User, Path, Port), Directories ? DirectoriesSuffix : FilesSuffix);
}

void SaveListingCache(const std::string& FileName, const TSkiffFileInfoList& List)
{
    EnsureReady();
    if (State().Usable && WriteListing(FileName, List))
        return;
    // The folder may have been removed behind our back; the next write should
    // find it again.
    CreateCacheFolder();
    State().StartupDay = TodayDayNumber();
}

bool LoadListingCache(const std::string& FileName, TSkiffFileInfoList& List, int ExpireDays)
{
    EnsureReady();
    const QFileInfo Info(QString::fromUtf8(FileName));
    if (!State().Usable || !Info.isFile() || Stale(Info, ExpireDays))
        return false;
    const TOwnFileRead File = ReadOwnFile(Info.filePath(), MaxListingBytes);
    if (File.Status != TOwnFileStatus::Read)
        return false;
    std::optional<TSkiffFileInfoList> Loaded =
        ParseListing(std::string_view(File.Bytes.constData(), size_t(File.Bytes.size())));
    if (!Loaded)
        return false;
    List = std::move(*Loaded);
    return true;
}

bool DeleteListingCache(const std::string& FileName)
{
    return QFile::remove(QString::fromUtf8(FileName));
}

namespace {

// The site text a cache file's name holds; for a name cut for length, the
// part kept before the hash.
std::string_view SiteOfCacheFile(std::string_view Name, bool& Cut)
{
    for (const std::string_view Suffix : {DirectoriesSuffix, FilesSuffix})
        if (Name.size() > Suffix.size() && Name.substr(Name.size() - Suffix.size()) == Suffix) {
            Name.remove_suffix(Suffix.size());
            const size_t Marker = Name.find(HashMarker);
            Cut = Marker != std::string_view::npos;
            return Name.substr(0, Cut ? Marker : Name.size());
        }
    Cut = false;
    return {};
}

} // namespace

void DeleteListingCachesBelow(const std::string& Host, const std::string& User, const std::string& Path, int Port)
{
    // "/a" is "-a" and its sub-folders "-a-..."; "/" is "-".
    const std::string Below = SiteText(Host, User, Path == "/" ? std::string() : Path, Port) + "-";
    const QDir Folder(QString::fromUtf8(CacheFolder()));
    for (const QString& Entry : Folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const std::string Name = Entry.toStdString();
        bool Cut = false;
        const std::string_view Site = SiteOfCacheFile(Name, Cut);
        const bool Inside = Site.substr(0, Below.size()) == Below
                            || (Cut && std::string_view(Below).substr(0, Site.size()) == Site);
        if (!Site.empty() && Inside)
            QFile::remove(Folder.filePath(Entry));
    }
}

void ClearCacheFolder()
{
    EnsureReady();
    CreateCacheFolder();
    if (!State().Usable)
        return;
    const QDir Folder(QString::fromUtf8(State().Folder));
    const QFileInfoList Entries =
        Folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& Entry : Entries) {
        if (Entry.isSymLink() || !Entry.isDir())
            QFile::remove(Entry.absoluteFilePath());
    }
}

} // namespace lb
