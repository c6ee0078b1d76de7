// An installed program in a temporary folder and a release published on the
// test HTTPS server, for the update check's tests.
#pragma once

#include "UpdateTestSupport.h"
#include "app/update/UpdateCheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace lb::test {

struct Release {
    QString Version = "3.4";
    QByteArray Program = QByteArray(3000, 'N');
    std::optional<qint64> SignedSize;      // default: the program's size
    std::optional<QByteArray> SignedBytes; // whose SHA-256 is signed; default: the program
    bool BadSignature = false;
    // Download addresses; "@" stands for the program's address.
    QStringList Addresses = {"@"};
    QString FileRoute; // "" or "nolength/" or "trickle/"
};

// The default release changed by `change`.
inline Release With(const std::function<void(Release&)>& change)
{
    Release release;
    change(release);
    return release;
}

class UpdateFixture : public ::testing::Test {
protected:
    static constexpr unsigned ProgramMode = 0751;
    inline static const QByteArray OldProgram = QByteArray(2000, 'O');

    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        LB_REQUIRE_HTTPS_SERVER();
    }

    // A fresh installation and a release on the server; returns the settings
    // that point at both.
    TUpdateSettings Install(const QString& caseName, const Release& release)
    {
        const QString name = QString(caseName).replace(' ', '-');
        const QString folder = Temp.filePath(name);
        QDir().mkpath(folder + "/bin");
        QFile program(folder + "/bin/lanternbay");
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(OldProgram);
        program.close();
        ::chmod(QFile::encodeName(program.fileName()).constData(), ProgramMode);

        const HttpsTestServer& server = HttpsTestServer::Instance();
        server.WriteFile(name + "/files/lanternbay", release.Program);
        const QByteArray hashed = release.SignedBytes.value_or(release.Program);
        const QByteArray sha = QCryptographicHash::hash(hashed, QCryptographicHash::Sha256);
        const qint64 size = release.SignedSize.value_or(release.Program.size());
        QByteArray signature = SignWithTestKey(ManifestText(release.Version, size, sha));
        if (release.BadSignature)
            signature[0] = char(signature[0] ^ 1);
        QByteArray text = "[information]\r\nversion=" + release.Version.toUtf8() + "\r\nFileSize="
            + QByteArray::number(size) + "\r\nSHA256=" + sha.toHex() + "\r\nSignature=" + signature.toBase64()
            + "\r\n[DownLoadPath]\r\n";
        int line = 0;
        for (QString address : release.Addresses) {
            address.replace("@", server.Address() + "/" + release.FileRoute + name + "/files/lanternbay");
            text += "url" + QByteArray::number(++line) + "=" + address.toUtf8() + "\r\n";
        }
        server.WriteFile(name + "/update/version.txt", text);
        return {server.Address() + "/" + name, folder + "/config", folder + "/bin/lanternbay"};
    }

    static QByteArray Contents(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static unsigned ModeOf(const QString& fileName)
    {
        struct stat info {};
        ::stat(QFile::encodeName(fileName).constData(), &info);
        return info.st_mode & 07777;
    }

    // The old program alone, as it was: nothing half-written beside it.
    static void ExpectUntouched(const TUpdateSettings& settings, const char* name)
    {
        EXPECT_EQ(Contents(settings.ProgramPath), OldProgram) << name;
        EXPECT_EQ(ModeOf(settings.ProgramPath), ProgramMode) << name;
        EXPECT_EQ(QDir(QFileInfo(settings.ProgramPath).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"lanternbay"})
            << name;
    }

    QTemporaryDir Temp;
};

} // namespace lb::test
