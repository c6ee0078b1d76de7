/*
 * Checks the text of a site's fields with stateless functions: the port rules rest on one strict
 * test, and the connect rule first looks for control characters, then for the fields a login
 * needs.
 */
#include "app/sites/SiteFields.h"

#include <initializer_list>

namespace lb {

namespace {

bool IsPort(const QString& text)
{
    // Five characters at most keep toInt within range: "99999" converts and then fails the upper
    // limit, while "00021" passes as 21.
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int value = text.toInt();
    return value >= 1 && value <= 65535;
}

bool HasLineBreakOrNul(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

} // namespace

QString CheckedPortText(const QString& text)
{
    return text.isEmpty() || IsPort(text) ? text : QString::number(DefaultFtpPort);
}

int SitePortNumber(const QString& text) { return IsPort(text) ? text.toInt() : DefaultFtpPort; }

bool CanConnectSite(const TSiteFields& fields)
{
    for (const QString* text : {&fields.ServerName, &fields.UserName, &fields.Password, &fields.Port, &fields.RemotePath, &fields.LocalPath}) {
        if (HasLineBreakOrNul(*text))
            return false;
    }
    if (fields.ServerName.isEmpty())
        return false;
    return fields.AnonymityLogon || (!fields.UserName.isEmpty() && !fields.Password.isEmpty() && !fields.Port.isEmpty());
}

} // namespace lb
