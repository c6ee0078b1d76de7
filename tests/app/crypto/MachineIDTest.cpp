// The machine identity over a fake system root: its checksum, its form, its
// stability, which sources change it, and a machine that offers none.
#include "app/crypto/MachineID.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace lb {
namespace {

TEST(MachineIDTest, ChecksumHex)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"a", "E8B7BE43"}, {"abc", "61308DAD"}, {"", "FFFFFFFF"}, {"Lanternbay", "BDD29116"},
    };
    for (const auto& [text, checksum] : cases)
        EXPECT_EQ(ChecksumHex(text), checksum) << text.constData();
    EXPECT_EQ(GroupChecksum("61308DAD"), "61-30-8D-AD");
}

// A system root of our own: the files GetMachineID reads, as given.
struct FakeRoot {
    void Put(const QString& path, const QByteArray& content)
    {
        const QString full = Dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray Identity() const
    {
        TMachineID machine;
        machine.SetRootFolder(Dir.path());
        return machine.GetMachineID();
    }

    QTemporaryDir Temp;
    QDir Dir{Temp.path()};
};

void PutTypicalMachine(FakeRoot& root, const QByteArray& machineId = "0123456789abcdef0123456789abcdef\n")
{
    root.Put("etc/machine-id", machineId);
    root.Put("proc/cpuinfo", "processor\t: 0\nvendor_id\t: Test\nmodel name\t: Test CPU @ 3.00GHz\n\nprocessor\t: 1\n"
                             "model name\t: Test CPU @ 3.00GHz\n");
    root.Put("sys/class/dmi/id/product_name", "Test Box\n");
    root.Put("sys/class/dmi/id/bios_date", "01/02/2020\n");
    root.Put("sys/class/dmi/id/bios_version", "1.2.3\n");
}

const QRegularExpression kIdentityForm(QStringLiteral("^([0-9A-F]{2}-){7}[0-9A-F]{2}$"));

TEST(MachineIDTest, IdentityFromTheSystemFiles)
{
    FakeRoot root;
    PutTypicalMachine(root);
    // Records enciphered under this text must stay readable across versions.
    EXPECT_EQ(root.Identity(), "6C-22-2B-9E-B0-F4-95-E4");
    EXPECT_EQ(root.Identity(), root.Identity());

    FakeRoot onlyDbus; // no /etc/machine-id: the D-Bus copy is the same text
    PutTypicalMachine(onlyDbus);
    QFile::remove(onlyDbus.Dir.filePath("etc/machine-id"));
    onlyDbus.Put("var/lib/dbus/machine-id", "0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(onlyDbus.Identity(), root.Identity());

    FakeRoot other;
    PutTypicalMachine(other, "fedcba9876543210fedcba9876543210\n");
    EXPECT_NE(other.Identity(), root.Identity());
    EXPECT_TRUE(kIdentityForm.match(QString::fromLatin1(other.Identity())).hasMatch());

    FakeRoot otherCpu; // the processor name is in the first four pairs only
    PutTypicalMachine(otherCpu);
    otherCpu.Put("proc/cpuinfo", "model name\t: Another CPU\n");
    EXPECT_NE(otherCpu.Identity().left(11), root.Identity().left(11));
    EXPECT_EQ(otherCpu.Identity().mid(12), root.Identity().mid(12));
}

TEST(MachineIDTest, MachineWithoutSourcesStillHasAnIdentity)
{
    FakeRoot empty;
    EXPECT_EQ(empty.Identity(), "30-DC-17-89-C4-C7-8E-BB");
    EXPECT_EQ(TMachineID().GetMachineID().size(), 23);
    EXPECT_TRUE(kIdentityForm.match(QString::fromLatin1(TMachineID().GetMachineID())).hasMatch());
}

} // namespace
} // namespace lb
