/*
 * Moves the connection settings between section [Option], the TOptionSettings structure and the
 * FTP client. LoadOptions turns whatever the file holds into usable values, SaveOptions writes
 * them back, and ApplyOptions copies them into the client without touching the file. The proxy
 * password needs the most care: it is stored enciphered, one stored in clear is still accepted,
 * and one that cannot be deciphered is flagged so that saving leaves it alone. Saving and loading
 * must use the same machine identity, or the password will not decipher.
 */
#include "app/settings/OptionSettings.h"

#include "app/crypto/AES.h"
#include "engine/Ftp.h"
#include "platform/IniFile.h"

#include <QtEndian>

#include <optional>

namespace lb {

namespace {

const QString Section = QStringLiteral("Option");

// Clamped, unlike the port and the proxy kind, which fall back to a default: 50 retries read as
// 10, 0 as 1, and a missing key as 3.
int ReadRanged(const TIniFile& ini, const QString& key, const TOptionRange& range)
{
    return range.Clamp(ini.ReadInteger(Section, key, range.Default));
}

// A port as entered or stored: a whole number in 1..65535, else nothing.
std::optional<int> PortOf(const QString& text)
{
    bool ok = false;
    // The whole text must be a number that fits an int, or ok is false: " 2121 " gives 2121 once
    // trimmed, while "21a", an empty text and "70000" (by the range check) give nothing.
    const int port = text.trimmed().toInt(&ok, 10);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

int ReadProxyPort(const TIniFile& ini)
{
    // An old misspelt key still counts when the right one is missing.
    const QString key = ini.ValueExists(Section, "ConnectProxyPort") || !ini.ValueExists(Section, "ConnectProxyPory")
                            ? QStringLiteral("ConnectProxyPort")
                            : QStringLiteral("ConnectProxyPory");
    // Read as text so that a missing, empty or junk value passes through the same check as a typed
    // port and ends at the default.
    return PortOf(ini.ReadString(Section, key, QString())).value_or(DefaultProxyPort);
}

TSkiffProxyType ReadProxyType(const TIniFile& ini)
{
    const int type = ini.ReadInteger(Section, "ConnectProxyType", proxyNone);
    // Checked before the cast, so no number without an enumerator gets into the type. This relies
    // on proxyNone being the lowest and proxyUserSite the highest.
    return type >= proxyNone && type <= proxyUserSite ? TSkiffProxyType(type) : proxyNone;
}

// An empty text passes here; IsCipherText turns it away by its length.
bool IsUpperHex(const QString& text)
{
    for (const QChar c : text)
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'F'))
            return false;
    return true;
}

// The stored form of the cipher: upper-case hexadecimal, a 4-byte length
// (least significant first) and whole 16-byte blocks that the length fills
// into the last one. Anything else was stored in clear.
bool IsCipherText(const QString& stored)
{
    // Eight digits hold the length and 32 digits each 16-byte block, so the sizes that fit are 8,
    // 40, 72 and so on.
    if (!IsUpperHex(stored) || stored.size() < 8 || (stored.size() - 8) % 32 != 0)
        return false;
    const qint64 blocks = (stored.size() - 8) / 32;
    const QByteArray field = QByteArray::fromHex(stored.left(8).toLatin1());
    const quint32 length = qFromLittleEndian<quint32>(field.constData());
    // The length must end inside the last block: with 72 digits there are two blocks, so 17 to 32
    // fits and 16 does not, as one block would have held it. "05000000" is length 5 and goes with
    // exactly one block.
    return blocks == 0 ? length == 0 : (length > 16 * (blocks - 1) && length <= 16 * blocks);
}

void ReadProxyPassword(const TIniFile& ini, const QByteArray& machineIdentity, TOptionSettings& options)
{
    const QString stored = ini.ReadString(Section, "ConnectProxyPassword", QString());
    if (!IsCipherText(stored)) {
        options.ConnectProxyPassword = stored;
        return;
    }
    const std::optional<QByteArray> text = DecryptChecked(stored.toLatin1(), machineIdentity);
    // The optional is tested, not its content: a password that deciphers to an empty text is
    // readable and leaves the flag false.
    options.ConnectProxyPassword = text ? QString::fromUtf8(*text) : QString();
    options.ProxyPasswordUnreadable = !text;
}

} // namespace

TOptionSettings LoadOptions(const TIniFile& ini, const QByteArray& machineIdentity)
{
    TOptionSettings options;
    options.ConnectRetries = ReadRanged(ini, "ConnectRetries", ConnectRetriesRange);
    options.ConnectRetryInterval = ReadRanged(ini, "ConnectRetryInterval", ConnectRetryIntervalRange);
    options.ConnectNoopInterval = ReadRanged(ini, "ConnectNoopInterval", ConnectNoopIntervalRange);
    options.ConnectTimeOut = ReadRanged(ini, "ConnectTimeOut", ConnectTimeOutRange);
    options.ConnectPassive = ini.ReadBool(Section, "ConnectPassive", true);
    options.ConnectCache = ini.ReadBool(Section, "ConnectCache", true);
    // The structure's own initial value serves as the default, so the anonymous name and password
    // are set in one place, the header.
    options.ConnectAnonymous = ini.ReadString(Section, "ConnectAnonymous", options.ConnectAnonymous);
    options.ConnectAnonymousPassword = ini.ReadString(Section, "ConnectAnonymousPassword", options.ConnectAnonymousPassword);
    options.ConnectProxyServer = ini.ReadString(Section, "ConnectProxyServer", QString());
    options.ConnectProxyUserName = ini.ReadString(Section, "ConnectProxyUserName", QString());
    ReadProxyPassword(ini, machineIdentity, options);
    options.ConnectProxyPort = QString::number(ReadProxyPort(ini));
    options.ConnectProxyType = ReadProxyType(ini);
    return options;
}

bool SaveOptions(TIniFile& ini, const TOptionSettings& options, const QByteArray& machineIdentity)
{
    // The &= operator does not short-circuit: after a failed write the remaining values are still
    // tried, and the result is true only when every write succeeded.
    bool ok = ini.WriteInteger(Section, "ConnectRetries", options.ConnectRetries);
    ok &= ini.WriteInteger(Section, "ConnectRetryInterval", options.ConnectRetryInterval);
    ok &= ini.WriteInteger(Section, "ConnectNoopInterval", options.ConnectNoopInterval);
    ok &= ini.WriteInteger(Section, "ConnectTimeOut", options.ConnectTimeOut);
    ok &= ini.WriteBool(Section, "ConnectPassive", options.ConnectPassive);
    ok &= ini.WriteBool(Section, "ConnectCache", options.ConnectCache);
    ok &= ini.WriteString(Section, "ConnectAnonymous", options.ConnectAnonymous);
    ok &= ini.WriteString(Section, "ConnectAnonymousPassword", options.ConnectAnonymousPassword);
    ok &= ini.WriteString(Section, "ConnectProxyServer", options.ConnectProxyServer);
    ok &= ini.WriteString(Section, "ConnectProxyUserName", options.ConnectProxyUserName);
    // An unreadable stored password stays until the user types a new one.
    if (!options.ProxyPasswordUnreadable) {
        const QByteArray stored = AesEncryptString(options.ConnectProxyPassword.toUtf8(), machineIdentity);
        ok &= ini.WriteString(Section, "ConnectProxyPassword", QString::fromLatin1(stored));
    }
    // A port text that is no valid port is stored as 21, whereas ApplyOptions hands the client 0
    // for it.
    ok &= ini.WriteInteger(Section, "ConnectProxyPort", PortOf(options.ConnectProxyPort).value_or(DefaultProxyPort));
    ok &= ini.WriteInteger(Section, "ConnectProxyType", options.ConnectProxyType);
    return ok;
}

void ApplyOptions(const TOptionSettings& options, TSkiff& skiff)
{
    skiff.Retries = options.ConnectRetries;
    // The casts lose nothing for values from LoadOptions or the spin controls, whose ranges end at
    // 100.
    skiff.RetryInterval = uint16_t(options.ConnectRetryInterval);
    skiff.SetNoopInterval(uint16_t(options.ConnectNoopInterval));
    skiff.TimeOut = options.ConnectTimeOut;
    skiff.Passive = options.ConnectPassive;
    skiff.Cache = options.ConnectCache;
    if (options.ConnectProxyType == proxyNone) {
        // Switched off at once, not left as an earlier apply set it.
        skiff.ProxyType = proxyNone;
        return;
    }
    skiff.ProxyServer = options.ConnectProxyServer.toStdString();
    skiff.ProxyUsername = options.ConnectProxyUserName.toStdString();
    skiff.ProxyPassword = options.ConnectProxyPassword.toStdString();
    // 0 lets the client take its own default port.
    skiff.ProxyPort = PortOf(options.ConnectProxyPort).value_or(0);
    skiff.ProxyType = options.ConnectProxyType;
}

} // namespace lb
