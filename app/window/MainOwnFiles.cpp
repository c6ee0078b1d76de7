/*
 * Tells the user once per file and error number that a file could not be written, holding the
 * texts in FPendingNotices while FShown is false until ReportOwnFileNotices shows them.
 */
#include "app/window/Main.h"

#include "app/settings/OwnFileNotices.h"
#include "platform/FolderNotices.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellWords.h"

#include <QFileInfo>

#include <utility>

namespace lb {

void TMainForm::OwnFileNotWritten(const QString& fileName, int error)
{
    // A folder of another user's was told about at the start.
    const QString key = fileName + QLatin1Char('\n') + QString::number(error);
    if (FToldNotWritten.contains(key) || NotedOtherOwner(QFileInfo(fileName).absolutePath()))
        return;
    // Recorded before the box opens, so the same failure arriving meanwhile is not told twice.
    FToldNotWritten.insert(key);
    const QString text = NotWrittenText(fileName, ShellErrnoText(error), SimpleLanguage);
    if (!FShown) {
        FPendingNotices << text;
        return;
    }
    MessageBox(this, text, QStringLiteral("Lanternbay"), mtError, mbOK);
}

void TMainForm::ReportOwnFileNotices()
{
    for (const TFolderNotice& notice : TakeFolderNotices())
        MessageBox(this, FolderNoticeText(notice, SimpleLanguage), QStringLiteral("Lanternbay"), mtInformation, mbOK);
    // The list is emptied before its first box, so a text added meanwhile cannot disturb the loop
    // and waits for the next call.
    const QStringList failures = std::exchange(FPendingNotices, {});
    for (const QString& text : failures)
        MessageBox(this, text, QStringLiteral("Lanternbay"), mtError, mbOK);
}

} // namespace lb
