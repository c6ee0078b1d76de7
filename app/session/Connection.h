// Connecting the one client and answering its connection events, apart from
// any window: what a connect request writes into the client, the remote
// folder history, the address of the current connection. The main window
// wires these to its panes.
#pragma once

#include "engine/FtpTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lb {

class TSkiff;

// What the three connect commands hand to ConnectToSite.
struct TConnectRequest {
    bool Anonymous = false;
    QString Host;
    // The login's bytes as they go to the server (an address may carry
    // bytes that are no UTF-8 text).
    std::string User;
    std::string Password;
    uint16_t Port = 21;
    QString LocalDir;
    // The folder to start in, as bytes; empty: where the login lands.
    std::string RemoteDir;
};

// The settings the connect routine reads (the settings window's values).
struct TConnectSettings {
    QString AnonymousUser;     // empty: "anonymous"
    QString AnonymousPassword; // used as it is, also when empty
};

// The text after the first "://", or the whole text when it holds none.
QString StripUrlScheme(const QString& text);

// Writes the request's server, port, login and start folder into the client
// (it does not connect). Only the request names the start folder: one left
// from an earlier connection is never tried on this one.
void ApplyConnectRequest(TSkiff& client, const TConnectRequest& request, const TConnectSettings& settings);

// A port text as a port: 1..65535, anything else gives fallback.
uint16_t PortFromText(const QString& text, uint16_t fallback = 21);

// The remote folder history: most recent first, no duplicates, no limit.
// A folder is kept as the server's bytes and shown as the text they read as;
// an entry is chosen by its place, since two folders may read alike.
class TRemoteDirHistory {
public:
    // Moves an existing folder to the front or inserts it there, shown as
    // `shown`, or as a server spelling names in `encoding` means it.
    void Add(const std::string& folder, const QString& shown);
    void Add(const std::string& folder, TNameEncoding encoding);
    void Clear();
    // The folders as shown.
    const QStringList& Items() const { return FItems; }
    // The bytes of the entry at `index`; empty when there is none.
    std::string Folder(int index) const;
    // The text `folder` (its bytes) shows as; empty when it is no entry.
    QString ShownAs(const std::string& folder) const;

private:
    QStringList FItems;
    std::vector<std::string> FFolders; // beside FItems, entry by entry
};

// What the address of a connection is made of.
struct TAddressParts {
    std::string Server;
    int Port = 21;
    bool WithLogin = false; // user and password go into the address
    std::string User;
    std::string Password;
    std::string Folder;     // the current folder
    std::string SelectedFolder; // one folder below it (its name's bytes), or empty
};

// "ftp://[user:password@]host[:port]/[folder/][selected/]": built with the
// engine's address builder, so every part is escaped and a port other than
// 21 is kept. Without the login (or for an anonymous user name) the address
// has no login part at all.
QString ConnectionAddress(const TAddressParts& parts);

// The ftp:// address of the current connection (empty when not connected):
// the credentials only when includeLogin is true and the login is not
// anonymous; then the current folder and, when given, one selected folder
// below it (its name's bytes), each ending in "/".
QString BuildCurrentUrl(const TSkiff& client, bool includeLogin, const std::string& selectedFolder = {});

// Whether copying the address needs the question about the credentials.
bool CurrentUrlHasLogin(const TSkiff& client);

} // namespace lb
