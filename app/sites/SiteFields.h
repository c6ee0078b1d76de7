// The site manager's field rules, apart from the widgets: which ports are
// taken, and when a site may be connected to.
#pragma once

#include <QString>

namespace lb {

// The fields of a site as the user sees them (credentials in clear).
struct TSiteFields {
    QString ServerName;
    QString UserName;
    QString Password;
    QString Port;
    bool AnonymityLogon = false;
    QString RemotePath;
    QString LocalPath;
};

inline constexpr int DefaultFtpPort = 21;

// The port field's text after an edit: empty stays empty (the user is
// typing), a port 1..65535 stays, anything else becomes the default "21".
QString CheckedPortText(const QString& text);

// The port to connect to: the field's port, or 21 when it holds none.
int SitePortNumber(const QString& text);

// Connecting needs a server and, for a named login, a user name, password
// and port; no field may hold a line break or NUL, which would end the
// command it is sent in early.
bool CanConnectSite(const TSiteFields& fields);

} // namespace lb
