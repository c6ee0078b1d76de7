/*
 * Turns a script text and a path or server name into a log line for the plain Log, which drops it
 * when no AddLogLine hook is set, and keeps the local pane on the folder the run has reached.
 */
#include "app/transfer/TransferContext.h"

#include "engine/FtpNameCodec.h"
#include "platform/LocalPath.h"

#include <exception>

namespace lb {

void TTransferContext::Log(const TScriptText& text, const std::string& about) const
{
    Log(text.In(SimpleLanguage).arg(LocalPathDisplay(QByteArrayView(about))).toStdString());
}

void TTransferContext::LogRemote(const TScriptText& text, TNameEncoding encoding, const std::string& remoteName) const
{
    Log(text.In(SimpleLanguage).arg(ShownName(encoding, remoteName)).toStdString());
}

void TTransferContext::ShowLocal(const std::string& path) const
{
    if (!Hooks.SetLocalPath)
        return;
    try {
        // A pane already on this folder is not set to it again; without a LocalPath hook that
        // cannot be told, so SetLocalPath is called regardless.
        if (!Hooks.LocalPath || Hooks.LocalPath() != path)
            Hooks.SetLocalPath(path);
    } catch (const std::exception&) {
        // The pane keeps what it showed; the run reads and reports the
        // folder itself.
    }
}

} // namespace lb
