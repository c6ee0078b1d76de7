// Section [Option] of Config.ini: the connection settings as the settings
// window's controls hold them, read from and written to the file, and
// applied to the FTP client. Widget-free, so the rules are tested apart from
// the window.
#pragma once

#include "engine/FtpTypes.h"

#include <QByteArray>
#include <QString>

namespace lb {

class TIniFile;
class TSkiff;

// The range and default of one whole-number setting (its spin control).
struct TOptionRange {
    int Min;
    int Max;
    int Default;
    int Clamp(int value) const { return value < Min ? Min : (value > Max ? Max : value); }
};

inline constexpr TOptionRange ConnectRetriesRange{1, 10, 3};
inline constexpr TOptionRange ConnectRetryIntervalRange{5, 100, 15};
inline constexpr TOptionRange ConnectNoopIntervalRange{10, 100, 30};
inline constexpr TOptionRange ConnectTimeOutRange{1, 100, 20};
inline constexpr int DefaultProxyPort = 21;

struct TOptionSettings {
    int ConnectRetries = ConnectRetriesRange.Default;
    int ConnectRetryInterval = ConnectRetryIntervalRange.Default;
    int ConnectNoopInterval = ConnectNoopIntervalRange.Default;
    int ConnectTimeOut = ConnectTimeOutRange.Default;
    bool ConnectPassive = true;
    bool ConnectCache = true;
    QString ConnectAnonymous = QStringLiteral("anonymous");
    QString ConnectAnonymousPassword = QStringLiteral("Visit@");
    QString ConnectProxyServer;
    QString ConnectProxyUserName;
    QString ConnectProxyPassword;
    QString ConnectProxyPort = QString::number(DefaultProxyPort); // the port edit's text
    TSkiffProxyType ConnectProxyType = proxyNone;
    // The stored proxy password could not be deciphered (stored on another
    // machine, or damaged): it shows empty, is never sent, and the stored
    // value stays as it is until the user types a new password.
    bool ProxyPasswordUnreadable = false;
};

// Reads [Option]: a value that is not a number takes its default, a number
// outside its control's range is clamped to it, a proxy port outside
// 1..65535 reads as 21 and a proxy kind outside 0..5 as none. The proxy
// password is deciphered with the machine identity text.
TOptionSettings LoadOptions(const TIniFile& ini, const QByteArray& machineIdentity);

// Writes [Option] (the proxy password enciphered with the machine identity
// text). False when a value could not be written.
bool SaveOptions(TIniFile& ini, const TOptionSettings& options, const QByteArray& machineIdentity);

// Copies the settings into the client. The proxy fields are set only for a
// proxy kind other than none; "none" switches the client's proxy off.
void ApplyOptions(const TOptionSettings& options, TSkiff& skiff);

} // namespace lb
