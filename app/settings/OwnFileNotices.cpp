/*
 * Turns a notice about the program's own files or folders into a sentence for the user, choosing
 * the wording by kind and script.
 */
#include "app/settings/OwnFileNotices.h"

#include "app/lang/OwnFileWords.h"

namespace lb {

QString FolderNoticeText(const TFolderNotice& notice, bool simpleLanguage)
{
    namespace W = OwnFileWords;
    switch (notice.Kind) {
    case TFolderNoticeKind::MadePrivate:
        // The old mode is shown in octal with at least four digits, as chmod writes it: decimal
        // 493 becomes "0755".
        return W::MadePrivate.In(simpleLanguage).arg(notice.Path, QString::number(notice.OldMode, 8).rightJustified(4, '0'));
    case TFolderNoticeKind::OtherOwner:
        return W::OtherOwner.In(simpleLanguage).arg(notice.Path);
    case TFolderNoticeKind::SetAside:
        // No new place means that the move did not happen, which has its own wording.
        if (notice.KeptAs.isEmpty())
            return W::CacheNotSetAside.In(simpleLanguage).arg(notice.Path);
        return W::CacheSetAside.In(simpleLanguage).arg(notice.Path, notice.KeptAs);
    }
    return {};
}

QString NotWrittenText(const QString& fileName, const QString& reason, bool simpleLanguage)
{
    return OwnFileWords::NotWritten.In(simpleLanguage).arg(fileName, reason);
}

} // namespace lb
