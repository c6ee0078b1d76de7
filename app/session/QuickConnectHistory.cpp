/*
 * Turns quick-connect records into encrypted ini values and back. A record travels from its fields
 * to separator-closed UTF-8 text, through the cipher under the machine key, into one key of the
 * section; loading runs the same path backwards and drops whatever fails on the way. The history
 * object holds two parallel lists, keys and records, which must be loaded before a lookup, store
 * or delete means anything. Both changing calls write the file first and then reload the lists
 * from it, so indexes taken earlier may no longer fit.
 */
#include "app/session/QuickConnectHistory.h"

#include "app/crypto/AES.h"
#include "app/crypto/MachineID.h"
#include "app/session/Connection.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace lb {

namespace {

constexpr int kFieldCount = 5;

QString Separator()
{
    return QString::fromUtf8(kRecordSeparator);
}

} // namespace

QByteArray BuildRecord(const TQuickConnectRecord& record)
{
    // Nothing is checked here: a field holding the separator would split into extra parts and be
    // skipped when loaded, so fields need to pass IsStorableField first.
    const QString separator = Separator();
    return (record.Server + separator + record.User + separator + record.Password + separator + record.Port + separator
            + (record.Anonymous ? QStringLiteral("1") : QStringLiteral("0")) + separator)
        .toUtf8();
}

std::optional<TQuickConnectRecord> ParseRecord(const QByteArray& record)
{
    const QStringList fields = QString::fromUtf8(record).split(Separator());
    // Five closed fields split into six parts, the last one empty.
    if (fields.size() != kFieldCount + 1 || !fields.last().isEmpty())
        return std::nullopt;
    const QString& flag = fields[4];
    // The fallback 0 is no valid port, so it marks unusable port text. User and password may be
    // empty, as in an anonymous record.
    if (fields[0].isEmpty() || PortFromText(fields[3], 0) == 0 || (flag != u"0" && flag != u"1"))
        return std::nullopt;
    return TQuickConnectRecord{fields[0], fields[1], fields[2], fields[3], flag == u"1"};
}

QString NormalisePort(const QString& portText)
{
    return QString::number(PortFromText(portText, kDefaultFtpPort));
}

bool IsStorableField(const QString& field)
{
    return !field.contains(Separator())
        && std::none_of(field.begin(), field.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

TQuickConnectRecord QuickConnectRecord(const TConnectRequest& request)
{
    return {request.Host, QString::fromStdString(request.User), QString::fromStdString(request.Password),
            QString::number(request.Port), request.Anonymous};
}

std::optional<TQuickConnectRecord> SucceededRecord(const TPendingQuickConnect& pending, const QString& user,
                                                   const QString& password)
{
    // Compared with what was sent, not with the record's own fields, so an unchanged anonymous
    // login keeps its record and flag.
    if (user == pending.SentUser && password == pending.SentPassword)
        return pending.Record;
    if (user.isEmpty() || password.isEmpty() || !IsStorableField(user) || !IsStorableField(password))
        return std::nullopt;
    TQuickConnectRecord record = pending.Record;
    record.User = user;
    record.Password = password;
    record.Anonymous = false;
    return record;
}

bool StoreSucceededLogin(const QString& configFileName, const TQuickConnectRecord& record)
{
    TIniFile iniFile(configFileName, true);
    TQuickConnectHistory history(iniFile, TMachineID().GetMachineID());
    // Store finds an existing server only among loaded records; without this call a known server
    // would get a second key.
    history.LoadHistory();
    return history.Store(record);
}

TQuickConnectHistory::TQuickConnectHistory(TIniFile& iniFile, const QByteArray& machineKey)
    : IniFile(iniFile), MachineKey(machineKey)
{
}

void TQuickConnectHistory::LoadHistory()
{
    Keys.clear();
    Records.clear();
    // One reading of the file for the whole section, however many records.
    for (const TIniValue& stored : IniFile.ReadSectionValues(QLatin1String(kQuickConnectSection))) {
        const std::optional<QByteArray> plain = DecryptChecked(stored.Value.toLatin1(), MachineKey);
        const std::optional<TQuickConnectRecord> record = plain ? ParseRecord(*plain) : std::nullopt;
        // Skipping before both appends keeps Keys[i] belonging to Records[i].
        if (!record)
            continue;
        Keys.append(stored.Key);
        Records.append(*record);
    }
}

QStringList TQuickConnectHistory::Servers() const
{
    QStringList servers;
    for (const TQuickConnectRecord& record : Records)
        servers.append(record.Server);
    return servers;
}

int TQuickConnectHistory::IndexOfServer(const QString& server) const
{
    for (int i = 0; i < Records.size(); ++i) {
        // If the file holds a server twice, the first record wins, and Store rewrites only that
        // one.
        if (Records[i].Server.compare(server, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TQuickConnectHistory::Store(const TQuickConnectRecord& record)
{
    const int index = IndexOfServer(record.Server);
    const QString key = index >= 0 ? Keys[index] : FreeKey();
    const QString stored = QString::fromLatin1(AesEncryptString(BuildRecord(record), MachineKey));
    const bool written = IniFile.WriteString(QLatin1String(kQuickConnectSection), key, stored);
    // Reloading even after a failed write makes the lists show what the file holds.
    LoadHistory();
    return written;
}

bool TQuickConnectHistory::Delete(int index)
{
    // Also turns away the -1 that IndexOfServer gives for an unknown server.
    if (index < 0 || index >= Records.size())
        return false;
    const bool written = IniFile.DeleteKey(QLatin1String(kQuickConnectSection), Keys[index]);
    LoadHistory();
    return written;
}

QString TQuickConnectHistory::FreeKey() const
{
    // Asks the file rather than Keys, which lacks the unreadable entries. With ID1 and ID3
    // present, even if ID3 cannot be decrypted, the result is ID2, and the next one is ID4.
    const QStringList taken = IniFile.ReadSection(QLatin1String(kQuickConnectSection));
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("ID%1").arg(n);
        if (!taken.contains(key, Qt::CaseInsensitive))
            return key;
    }
}

} // namespace lb
