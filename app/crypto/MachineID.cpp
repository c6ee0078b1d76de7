/*
 * Derives a printable identifier from texts that describe the machine. GetMachineID() hashes the
 * machine identity with the product and BIOS texts, then makes one checksum from that hash alone
 * and one from it joined with the processor name. All paths are taken below a root folder, so
 * SetRootFolder() has to come before GetMachineID() to have an effect. Sources that cannot be read
 * count as empty texts, so an identifier always results.
 */
#include "app/crypto/MachineID.h"

#include <QCryptographicHash>
#include <QFile>

#include <array>

namespace lb {

namespace {

// Descriptions of the machine are short; a larger file is not one of them.
constexpr qint64 kMaxSourceBytes = 4096;

constexpr std::array<quint32, 256> MakeCrc32Table()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        // Eight steps, one per bit, with the reflected CRC-32 polynomial. For n = 128 seven shifts
        // leave 1, and the eighth step gives 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrc32Table = MakeCrc32Table();

QString SourcePath(const QString& rootFolder, const char* path)
{
    QString root = rootFolder;
    // The root "/" becomes empty and "/tmp/x/" loses its last slash, since each path brings its
    // own leading one.
    while (root.endsWith(u'/'))
        root.chop(1);
    return root + QLatin1String(path);
}

// The trimmed first bytes of a small file, or empty.
QByteArray ReadSmallFile(const QString& rootFolder, const char* path)
{
    QFile file(SourcePath(rootFolder, path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxSourceBytes).trimmed();
}

QByteArray ReadMachineIdentity(const QString& rootFolder)
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const QByteArray identity = ReadSmallFile(rootFolder, path);
        if (!identity.isEmpty())
            return identity;
    }
    // A fixed text stands in when neither file gives an identity; the other texts then tell
    // machines apart.
    return "Error!";
}

} // namespace

TMachineID::TMachineID(QObject* parent)
    : QObject(parent), Root(QStringLiteral("/"))
{
}

void TMachineID::SetRootFolder(const QString& rootFolder)
{
    Root = rootFolder;
}

QByteArray TMachineID::GetMachineID() const
{
    const QByteArray hardware = GetHardwareText(Root);
    const QByteArray q = GroupChecksum(ChecksumHex(hardware));
    // Only this half depends on the processor name, so another processor model leaves q as it was.
    const QByteArray p = GroupChecksum(ChecksumHex(MD5String(hardware + GetCpuName(Root))));
    return p + '-' + q;
}

QByteArray ChecksumHex(const QByteArray& text)
{
    // Each byte's table value is added on its own, modulo 2^32, and not chained as in a CRC over
    // the whole text, so "AB" and "BA" give the same sum. The padding to 8 digits is what
    // GroupChecksum() needs for its four pairs.
    quint32 sum = 0;
    for (char byte : text)
        sum += kCrc32Table[quint8(byte) ^ 0xFFu] ^ 0x00FFFFFFu;
    return QByteArray::number(~sum, 16).toUpper().rightJustified(8, '0');
}

QByteArray GroupChecksum(const QByteArray& checksum)
{
    return checksum.mid(0, 2) + '-' + checksum.mid(2, 2) + '-' + checksum.mid(4, 2) + '-' + checksum.mid(6, 2);
}

QByteArray MD5String(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper();
}

QByteArray GetHardwareText(const QString& rootFolder)
{
    // Serial numbers under /sys need root; the product and BIOS texts do not.
    const QByteArray name = ReadSmallFile(rootFolder, "/sys/class/dmi/id/product_name");
    const QByteArray date = ReadSmallFile(rootFolder, "/sys/class/dmi/id/bios_date");
    const QByteArray version = ReadSmallFile(rootFolder, "/sys/class/dmi/id/bios_version");
    const QByteArray serial;
    // The order of the parts and the spaces between them belong to the hashed text; changing
    // either changes every identifier.
    return MD5String(ReadMachineIdentity(rootFolder) + name + ' ' + date + ' ' + version + ' ' + serial);
}

QByteArray GetCpuName(const QString& rootFolder)
{
    QFile file(SourcePath(rootFolder, "/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(kMaxSourceBytes);
        const qsizetype colon = line.indexOf(':');
        // The key is padded before the colon, hence the trim. The first match wins, although the
        // file repeats the line for each processor.
        if (colon > 0 && line.first(colon).trimmed() == "model name")
            return line.sliced(colon + 1).trimmed();
    }
    return {};
}

} // namespace lb
