// The site key file: made once at 0600, read back unchanged, and never
// replaced when it is damaged or gone while credentials are stored.
#include "app/crypto/SiteKey.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace lb {
namespace {

// The marker for a file that cannot be opened keeps it apart from an empty file, which is one of
// the damaged contents below.
QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(SiteKeyTest, MadeOnceAt0600AndReadBack)
{
    QTemporaryDir folder;
    // Under mask 022 a file made with the usual 0666 would end up as 0644, so 0600 has to come
    // from the code under test. The mask belongs to the whole process and is put back at once.
    const mode_t oldMask = ::umask(022);
    const TSiteKeyResult first = ObtainSiteKey(folder.path(), false);
    ::umask(oldMask);
    ASSERT_EQ(first.Status, TSiteKeyStatus::skCreated);
    EXPECT_TRUE(IsSiteKey(first.Key)) << first.Key.constData();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(first.FileName).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // With a good file present, the flag makes no difference to the result.
    for (bool credentialsStored : {false, true}) {
        const TSiteKeyResult again = ObtainSiteKey(folder.path(), credentialsStored);
        EXPECT_EQ(again.Status, TSiteKeyStatus::skOk);
        EXPECT_EQ(again.Key, first.Key);
    }
    QTemporaryDir otherFolder; // another installation draws another key
    EXPECT_NE(ObtainSiteKey(otherFolder.path(), false).Key, first.Key);
}

TEST(SiteKeyTest, MissingOrMalformedKeyIsReportedAndNothingIsTouched)
{
    QTemporaryDir folder;
    const QString fileName = SiteKeyFileName(folder.path());
    // The flag says credentials are stored, so a missing file is reported and not replaced; with
    // false, as in the test above, a key is made.
    const TSiteKeyResult missing = ObtainSiteKey(folder.path(), true);
    EXPECT_EQ(missing.Status, TSiteKeyStatus::skMissing);
    EXPECT_TRUE(missing.Key.isEmpty());
    EXPECT_FALSE(QFile::exists(fileName));

    // The two bytes of the accented letter keep that key at 14 bytes, the length of a well-formed
    // ABCD-EFGH-IJKL, so length alone cannot reject it.
    const QByteArray damaged[] = {"", "ABCD-EFGH-IJK\n", "ABCD-EFGH-IJKLM\n", "ABCD EFGH IJKL\n", "ABCD-EFGH-IJ\xC3\xA9\n",
                                  QByteArray(100, 'A')};
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.constData());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the bytes to disk before the key is read back through another handle.
        file.close();
        for (bool credentialsStored : {false, true}) {
            const TSiteKeyResult result = ObtainSiteKey(folder.path(), credentialsStored);
            EXPECT_EQ(result.Status, TSiteKeyStatus::skMalformed);
            EXPECT_TRUE(result.Key.isEmpty());
            EXPECT_EQ(FileBytes(fileName), content);
        }
    }
}

} // namespace
} // namespace lb
