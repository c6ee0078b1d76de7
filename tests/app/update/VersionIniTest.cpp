/*
 * Tests the functions behind the update description: ParseVersionIni reads the text,
 * IsNewerVersion compares version numbers, and ManifestVerified checks the signature over version,
 * size and hash. They work on values in memory, so neither the HTTPS server nor an installed
 * program is needed. Signatures come from the test key, made on first use.
 */
#include "app/update/VersionIni.h"

#include "UpdateTestSupport.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace lb::test {
namespace {

TEST(VersionIniTest, ReadsTheDescriptionTheWayTheServerWroteIt)
{
    const QByteArray sha = QCryptographicHash::hash("program", QCryptographicHash::Sha256);
    // The first value of a key wins: 3.4 stands against the later 9.9, and 1234 against the
    // FileSize in the repeated section. Names match in any case, spaces around names and values
    // are dropped, and both line endings work. An address is split at its first equals sign only,
    // so the ones in its query survive.
    const QByteArray text = "; made by the release script\r\n"
                            "[Information]\r\n"
                            " VERSION = 3.4 \r\n"
                            "version=9.9\r\n"
                            "filesize=1234\r\n"
                            "SHA256=" + sha.toHex().toUpper() + "\r\n"
                            "[DownLoadPath]\n"
                            "a=https://one.example/p?x=1&y=2\n"
                            "no separator\n"
                            "b = https://two.example/p \n"
                            "[information]\n"
                            "FileSize=1\n";
    const auto description = ParseVersionIni(text);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->Version, "3.4");
    EXPECT_EQ(description->FileSize, 1234);
    EXPECT_EQ(description->Sha256, sha);
    // A missing signature is not a parse error; the field is just left empty.
    EXPECT_TRUE(description->Signature.isEmpty());
    EXPECT_EQ(description->Addresses, (QStringList{"https://one.example/p?x=1&y=2", "https://two.example/p"}));
}

TEST(VersionIniTest, MalformedValuesAndDamagedFilesReadAsNothing)
{
    // The hash has the right length of 64 characters but begins with two that are not hex digits.
    // A bad value empties its own field and leaves the rest of the file readable.
    const auto odd = ParseVersionIni("[information]\nFileSize=12x\nSHA256=zz" + QByteArray(62, '0')
                                     + "\nSignature=not base64!\n");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->FileSize, 0);
    EXPECT_TRUE(odd->Sha256.isEmpty());
    EXPECT_TRUE(odd->Signature.isEmpty());
    EXPECT_TRUE(odd->Version.isEmpty());

    // Here the whole file is refused: nothing but blanks, a zero byte, or a byte that is not valid
    // UTF-8. The length 27 is given because the text would otherwise end at the zero byte.
    for (const QByteArray& damaged :
         {QByteArray(), QByteArray(" \r\n\r\n"), QByteArray("[information]\nversion=3.4\0\n", 27),
          QByteArray("[information]\nversion=3.\xff\n")})
        EXPECT_FALSE(ParseVersionIni(damaged)) << damaged.toHex().constData();
}

TEST(VersionIniTest, OnlyANumericallyNewerVersionIsNewer)
{
    // Parts compare as whole numbers, so 3.30 is newer than 3.3 because 30 is more than 3. Missing
    // parts count as zero, which makes 3.3.0 equal and 3 older. Text that is not purely numeric is
    // not newer, nor is a first part too large for a 32-bit int.
    const struct {
        const char* Offered;
        bool Newer;
    } cases[] = {
        {"3.4", true},   {"3.30", true}, {"4", true},     {"3.3.1", true},  {"10.0", true},
        {"3.3", false},  {"3.3.0", false}, {"3.2.9", false}, {"3", false},  {"03.03", false},
        {"", false},     {"3.x", false}, {"3..4", false}, {"-4", false},    {"3.4 beta", false},
        {"99999999999.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(QString::fromUtf8(c.Offered), "3.3"), c.Newer) << c.Offered;
}

TEST(VersionIniTest, TheSignatureCoversVersionSizeAndHash)
{
    TVersionIni signed_;
    signed_.Version = "3.4";
    signed_.FileSize = 1000;
    signed_.Sha256 = QCryptographicHash::hash("program", QCryptographicHash::Sha256);
    // Signs the same manifest text that Install signs for a published release.
    signed_.Signature = SignWithTestKey(ManifestText(signed_.Version, signed_.FileSize, signed_.Sha256));
    EXPECT_TRUE(ManifestVerified(signed_, TestPublicKey()));

    // Four copies with one field changed in each. Writing to a byte detaches the copied array, so
    // signed_ itself stays valid for the checks after the loop.
    TVersionIni version = signed_, size = signed_, hash = signed_, signature = signed_;
    version.Version = "3.5";
    size.FileSize = 1001;
    hash.Sha256[0] = char(hash.Sha256[0] ^ 1);
    signature.Signature[10] = char(signature.Signature[10] ^ 1);
    for (const TVersionIni* changed : {&version, &size, &hash, &signature})
        EXPECT_FALSE(ManifestVerified(*changed, TestPublicKey()));
    // The unchanged manifest must also fail under a different key, including the one built into
    // the program, so test signatures mean nothing there.
    EXPECT_FALSE(ManifestVerified(signed_, QByteArray(32, '\x01')));
    EXPECT_FALSE(ManifestVerified(signed_, TTrust::BuiltIn().UpdateKey()));
}

} // namespace
} // namespace lb::test
