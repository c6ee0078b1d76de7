// The quick-connect history: one record per server name (letter case does
// not count) in section [Connect] of "Config.ini", each value the stored form
// of the string cipher under the machine identity, so the file holds no
// readable password and only this machine reads it back.
//
// A record is five fields, each followed by "『": server, user, password,
// port, and "1" for an anonymous login or "0".
//
// Every record keeps the key it was read from: a changed record is written
// back to that key, a new server takes the lowest free "ID<n>", and a delete
// removes only its own key. A record is stored only for a login that has
// succeeded, so a mistyped port or password never replaces a working one.
// Values that cannot be read under this machine's
// identity (another machine's file, a damaged value) or that are not a
// well-formed record are skipped and left exactly as they are; no readable
// record can ever be written over them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lb {

class TIniFile;
struct TConnectRequest;

inline constexpr char kQuickConnectSection[] = "Connect";
inline constexpr char kRecordSeparator[] = "\u300E"; // 『
inline constexpr int kDefaultFtpPort = 21;

struct TQuickConnectRecord {
    QString Server;
    QString User;
    QString Password;
    QString Port;
    bool Anonymous = false;

    bool operator==(const TQuickConnectRecord&) const = default;
};

// The plain record text (UTF-8) of the fields.
QByteArray BuildRecord(const TQuickConnectRecord& record);

// The fields of a well-formed record: exactly five fields each closed by the
// separator, a server, a port of 1..65535 and a flag of "0" or "1".
std::optional<TQuickConnectRecord> ParseRecord(const QByteArray& record);

// The port text as it is stored and used: the number, or "21" for a text
// that is not a port.
QString NormalisePort(const QString& portText);

// True when the field can be stored and read back: no separator and no
// control character (CR, LF, NUL and the like).
bool IsStorableField(const QString& field);

// The record of a quick connect's request, as the history keeps it.
TQuickConnectRecord QuickConnectRecord(const TConnectRequest& request);

// A quick connect waiting for its login: its record, and the user name and
// password the client was given to log in with.
struct TPendingQuickConnect {
    TQuickConnectRecord Record;
    QString SentUser;
    QString SentPassword;
};

// What the history keeps once that login succeeded with `user` and
// `password`: the record as asked for, unless the questions after a refused
// login changed what the client sends; then the user name and password that
// logged in (a named login, also where an anonymous one was asked for).
// Nothing when those answers cannot be stored.
std::optional<TQuickConnectRecord> SucceededRecord(const TPendingQuickConnect& pending, const QString& user,
                                                   const QString& password);

// Stores the record of a login that has succeeded in the history of
// `configFileName`, under this machine's identity. False when the file was
// not written (the connection goes on all the same).
bool StoreSucceededLogin(const QString& configFileName, const TQuickConnectRecord& record);

class TQuickConnectHistory {
public:
    TQuickConnectHistory(TIniFile& iniFile, const QByteArray& machineKey);

    // Reads the section again: the readable records in file order.
    void LoadHistory();

    int Count() const { return Records.size(); }
    const TQuickConnectRecord& Record(int index) const { return Records.at(index); }
    QStringList Servers() const;

    // The first record whose server equals `server` ignoring case, or -1.
    int IndexOfServer(const QString& server) const;

    // Stores the record of a connect: over the record of the same server,
    // else under the lowest free key. False when the file was not written.
    bool Store(const TQuickConnectRecord& record);

    // Removes the record at `index` (its key only). False when the file was
    // not written.
    bool Delete(int index);

private:
    QString FreeKey() const;

    TIniFile& IniFile;
    QByteArray MachineKey;
    QStringList Keys;                   // the key of each record below
    QList<TQuickConnectRecord> Records; // readable records, in file order
};

} // namespace lb
