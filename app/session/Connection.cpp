/*
 * Writes a connect request into the client, keeps the history of remote folders and builds ftp
 * addresses. BuildCurrentUrl copies the connected client's fields into TAddressParts, and
 * ConnectionAddress turns those into text. The history is two parallel lists, shown texts and
 * server bytes, which are always changed together so that one index fits both.
 */
#include "app/session/Connection.h"

#include "engine/Ftp.h"
#include "engine/FtpMisc.h"
#include "engine/FtpNameCodec.h"

#include <QByteArray>

#include <algorithm>

namespace lb {

QString StripUrlScheme(const QString& text)
{
    const int at = text.indexOf(QStringLiteral("://"));
    return at < 0 ? text : text.mid(at + 3);
}

uint16_t PortFromText(const QString& text, uint16_t fallback)
{
    bool ok = false;
    // Parsed wider than a port so that the range is checked before the cast: "65536" gives the
    // fallback instead of wrapping to 0. Empty text or letters leave ok false.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value >= 1 && value <= 65535 ? static_cast<uint16_t>(value) : fallback;
}

void ApplyConnectRequest(TSkiff& client, const TConnectRequest& request, const TConnectSettings& settings)
{
    client.InitialDirectory = request.RemoteDir;
    // Kept in the client because CurrentUrlHasLogin and BuildCurrentUrl read it later to leave the
    // login out.
    client.AnonymousUrl = request.Anonymous;
    client.SetServer(StripUrlScheme(request.Host).toStdString());
    if (request.Anonymous) {
        client.Username = settings.AnonymousUser.isEmpty() ? std::string("anonymous") : settings.AnonymousUser.toStdString();
        client.Password = settings.AnonymousPassword.toStdString();
    } else {
        client.Username = request.User;
        client.Password = request.Password;
    }
    client.Port = request.Port;
}

void TRemoteDirHistory::Add(const std::string& folder, TNameEncoding encoding)
{
    Add(folder, ShownName(encoding, folder));
}

void TRemoteDirHistory::Add(const std::string& folder, const QString& shown)
{
    const auto old = std::find(FFolders.begin(), FFolders.end(), folder);
    if (old != FFolders.end()) {
        // The shown text goes first, while `old` still gives the position; erasing from FFolders
        // invalidates it.
        FItems.removeAt(old - FFolders.begin());
        FFolders.erase(old);
    }
    FItems.prepend(shown);
    FFolders.insert(FFolders.begin(), folder);
}

void TRemoteDirHistory::Clear()
{
    FItems.clear();
    FFolders.clear();
}

std::string TRemoteDirHistory::Folder(int index) const
{
    return index < 0 || static_cast<size_t>(index) >= FFolders.size() ? std::string() : FFolders[static_cast<size_t>(index)];
}

QString TRemoteDirHistory::ShownAs(const std::string& folder) const
{
    const auto found = std::find(FFolders.begin(), FFolders.end(), folder);
    return found == FFolders.end() ? QString() : FItems[found - FFolders.begin()];
}

bool CurrentUrlHasLogin(const TSkiff& client) { return client.Connected && !client.AnonymousUrl; }

QString ConnectionAddress(const TAddressParts& parts)
{
    // The engine's builder leaves the login part out for the anonymous name;
    // an empty user would give "ftp://:@host", which logs in with no name.
    const bool withLogin = parts.WithLogin && !parts.User.empty();
    std::string url = BuildFtpUrl(parts.Server, parts.Port, withLogin ? parts.User : std::string("anonymous"),
                                  withLogin ? parts.Password : std::string());
    url += '/';
    // The folder's own bytes are escaped (its "/" kept), UTF-8 or not, so
    // that an address copied here reads back as the same folder when pasted.
    std::string folder = parts.Folder;
    if (!folder.empty() && folder != "/") {
        // The slash after the host is already there, so the folder's leading one is dropped:
        // "/pub/a b" adds "pub/a%20b/". The root folder adds nothing.
        if (folder.front() == '/')
            folder.erase(0, 1);
        url += QByteArray::fromStdString(folder).toPercentEncoding("/").toStdString();
        if (url.back() != '/')
            url += '/';
    }
    // No character is exempt here, so a "/" inside the name becomes %2F and the name stays a
    // single part of the path.
    if (!parts.SelectedFolder.empty())
        url += QByteArray::fromStdString(parts.SelectedFolder).toPercentEncoding().toStdString() + '/';
    return QString::fromStdString(url);
}

QString BuildCurrentUrl(const TSkiff& client, bool includeLogin, const std::string& selectedFolder)
{
    if (!client.Connected)
        return QString();
    TAddressParts parts;
    parts.Server = client.Server;
    parts.Port = client.Port;
    parts.WithLogin = includeLogin && !client.AnonymousUrl;
    parts.User = client.Username;
    parts.Password = client.Password;
    parts.Folder = client.CurrentDirectory;
    parts.SelectedFolder = selectedFolder;
    return ConnectionAddress(parts);
}

} // namespace lb
