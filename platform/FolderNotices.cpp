/*
 * Keeps one list of folder notices for the whole process. Taking a notice only marks it and leaves
 * it in the list, so a repeat is still recognised after it was told, and NotedOtherOwner goes on
 * answering from the same entries.
 */
#include "platform/FolderNotices.h"

#include <QDir>

#include <algorithm>

namespace lb {

namespace {

struct TNoted {
    TFolderNotice Notice;
    bool Taken = false;
};

std::vector<TNoted>& Noted()
{
    static std::vector<TNoted> noted;
    return noted;
}

bool Same(const TFolderNotice& a, TFolderNoticeKind kind, const QString& path)
{
    // Compares cleaned text, so "/a/b/" and "/a//b" are one folder; the disk is not asked, so a
    // link and its target stay two.
    return a.Kind == kind && QDir::cleanPath(a.Path) == QDir::cleanPath(path);
}

} // namespace

void NoteFolder(const TFolderNotice& notice)
{
    auto& noted = Noted();
    if (std::none_of(noted.begin(), noted.end(),
                     [&](const TNoted& n) { return Same(n.Notice, notice.Kind, notice.Path); }))
        noted.push_back({notice, false});
}

std::vector<TFolderNotice> TakeFolderNotices()
{
    std::vector<TFolderNotice> notices;
    for (TNoted& n : Noted())
        if (!n.Taken) {
            n.Taken = true;
            notices.push_back(n.Notice);
        }
    return notices;
}

bool NotedOtherOwner(const QString& path)
{
    const auto& noted = Noted();
    return std::any_of(noted.begin(), noted.end(),
                       [&](const TNoted& n) { return Same(n.Notice, TFolderNoticeKind::OtherOwner, path); });
}

} // namespace lb
