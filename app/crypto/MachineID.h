// The machine identity: a 23-character text (eight pairs of upper-case
// hexadecimal digits joined by hyphens) that is the same at every run on one
// machine and differs between machines. It keys the texts this machine
// enciphers for itself (the quick-connect history, the proxy password).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace lb {

class TMachineID : public QObject {
public:
    explicit TMachineID(QObject* parent = nullptr);

    // The folder the system files are read below: "/" normally; tests put
    // their own etc/, proc/ and sys/ under a temporary folder.
    void SetRootFolder(const QString& rootFolder);
    QString RootFolder() const { return Root; }

    QByteArray GetMachineID() const;

private:
    QString Root;
};

// The sum of one CRC-32 table step per byte (steps added, not chained),
// complemented: 8 upper-case hexadecimal digits. "a" gives E8B7BE43, "abc"
// 61308DAD, the empty text FFFFFFFF.
QByteArray ChecksumHex(const QByteArray& text);

// "AABBCCDD" as "AA-BB-CC-DD".
QByteArray GroupChecksum(const QByteArray& checksum);

// MD5 of the bytes as 32 upper-case hexadecimal digits.
QByteArray MD5String(const QByteArray& text);

// The 32-digit MD5 text of what describes this machine: its systemd/D-Bus
// machine id ("Error!" when there is none), then the product name, BIOS date
// and BIOS version that /sys offers without root (empty where missing).
QByteArray GetHardwareText(const QString& rootFolder);

// The processor's "model name" from /proc/cpuinfo, or empty.
QByteArray GetCpuName(const QString& rootFolder);

} // namespace lb
