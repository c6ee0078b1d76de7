/*
 * Turns paths, sizes, times and drops into the values and texts that callers show or pass on. The
 * routines share no state and can be called in any order; those for local files ask the disk
 * afresh on each call. Failure comes back as a value, not an exception: -1, an empty text or
 * nullopt. The path routines work on the bytes alone and never check that an entry exists.
 */
#include "app/queue/IFunction.h"

#include "engine/FtpCache.h"
#include "engine/FtpMisc.h"
#include "platform/LocalPath.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace lb {

std::string SizeText(int64_t bytes)
{
    // Also catches the -1 that GetFileSizeOf gives for a missing entry.
    if (bytes < 1)
        return "0 KB";
    // Adding the remainder's KB after dividing avoids the overflow that bytes + 1023 could cause;
    // 1025 bytes give 1 + 1 = 2.
    const int64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    QLocale locale;
    // The C locale leaves out group separators by default; resetting the options brings them back.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(static_cast<qlonglong>(kilobytes)).toStdString() + " KB";
}

std::string FileSizeText(const std::string& localPath) { return SizeText(GetFileSizeOf(localPath)); }

int64_t GetFileSizeOf(const std::string& localPath)
{
    struct stat entry {};
    if (::lstat(localPath.c_str(), &entry) != 0)
        return -1;
    return static_cast<int64_t>(entry.st_size);
}

QDateTime FileTimeToDateTime(int64_t fileTime)
{
    // 11,644,473,600 seconds lie between 1601-01-01 and 1970-01-01.
    constexpr int64_t ticksPerMs = 10'000;
    constexpr int64_t epochOffsetMs = 11'644'473'600'000;
    // 116,444,736,000,000,000 ticks give 0, the start of 1970 in UTC. Ticks below a millisecond
    // are dropped.
    const int64_t ms = fileTime / ticksPerMs - epochOffsetMs;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

std::string FileDateText(const std::string& localPath)
{
    // The entry itself (a final symlink not followed), by the path's bytes.
    struct stat entry {};
    if (::lstat(localPath.c_str(), &entry) != 0)
        return {};
    const QDateTime written = QDateTime::fromSecsSinceEpoch(entry.st_mtim.tv_sec).toLocalTime();
    return written.toString(QStringLiteral("yyyy-MM-dd hh:mm")).toStdString();
}

std::string GetShortFileName(const std::string& localPath)
{
    const size_t slash = localPath.find_last_of('/');
    // A path ending in "/" gives an empty name.
    return slash == std::string::npos ? localPath : localPath.substr(slash + 1);
}

std::string GetWindowsDir() { return GetStartupWindowsDir(); }

std::string ExtractLocalFolderName(const std::string& localPath)
{
    std::string path = localPath;
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.find_last_of('/');
    // A bare name without "/" gives empty here, whereas GetShortFileName returns it whole.
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string ExtractRemoteName(const std::string& remotePath)
{
    if (remotePath.empty() || remotePath.front() != '/')
        return remotePath;
    if (remotePath.size() == 1)
        return {};
    // Starting before the last character skips a trailing "/", which therefore stays in the
    // result. The leading "/" guarantees a match.
    const size_t slash = remotePath.find_last_of('/', remotePath.size() - 2);
    return remotePath.substr(slash + 1);
}

std::string ExtractRemoteDir(const std::string& remotePath)
{
    if (remotePath.size() < 2)
        return remotePath;
    // A trailing "/" counts as the separator: "/pub/a/" gives "/pub/a".
    const size_t slash = remotePath.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : remotePath.substr(0, slash);
}

std::string IncludeTrailingSlash(const std::string& path)
{
    // An empty path becomes "/".
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

std::string IncludeTrailingBackslash(const std::string& path) { return IncludeTrailingSlash(path); }

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

void ClearTempFolder() { ClearCacheFolder(); }

std::string CommonPermissions(const std::vector<std::string>& texts)
{
    constexpr size_t width = 10;
    const std::string none(width, '-');
    if (texts.empty())
        return none;
    // A single text is returned as it is, even if it is not ten characters long.
    if (texts.size() == 1)
        return texts.front();
    // Every length is checked first, so the indexing below stays in range.
    for (const std::string& text : texts)
        if (text.size() < width)
            return none;
    std::string result = texts.front().substr(0, width);
    // "drwxr-xr-x" with "-rw-r--r--" gives "drw-r--r--": position 0 is kept from the first text,
    // and the differing x places become "-".
    for (size_t position = 1; position < width; ++position)
        for (const std::string& text : texts)
            if (text[position] != result[position])
                result[position] = '-';
    return result;
}

TDragScroll AutoScrollOnDrag(int x, int y, int clientWidth, int clientHeight)
{
    constexpr int sideMargin = 25;
    constexpr int topMargin = 20;
    TDragScroll scroll;
    // Left is tested before right, so it wins where a narrow list's margins overlap; x = 25 no
    // longer scrolls left.
    if (x < sideMargin)
        scroll.Horizontal = -1;
    else if (x > clientWidth - sideMargin)
        scroll.Horizontal = 1;
    if (y < topMargin)
        scroll.Vertical = -1;
    else if (y > clientHeight - topMargin)
        scroll.Vertical = 1;
    return scroll;
}

std::optional<std::vector<std::string>> DataObjectToFileList(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    std::vector<std::string> files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.path().isEmpty())
            files.push_back(LocalPathString(LocalPathOfUrl(url)));
    }
    // A drop of remote links only ends here, so a returned list is never empty.
    if (files.empty())
        return std::nullopt;
    return files;
}

} // namespace lb
