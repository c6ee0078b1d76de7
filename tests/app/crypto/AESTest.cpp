// The string cipher against independent AES results (FIPS-197 and blocks
// enciphered outside this program), its error texts, and the checked decipher.
#include "app/crypto/AES.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace lb {
namespace {

// 14 bytes, two short of an AES-128 key, so the cases below can show that appending two zero bytes
// gives the same result.
const QByteArray kKey = "Lanternbay-Key";

QByteArray Bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

struct EncryptCase {
    const char* name;
    QByteArray text;
    QByteArray keyText;
    // Eight hex digits of text length, lowest byte first, then the enciphered blocks in upper-case
    // hex. A 17-byte text starts with 11000000 and has two blocks after it.
    QByteArray stored;
};

TEST(AESTest, EncryptStringGivesTheStoredForm)
{
    const EncryptCase cases[] = {
        {"empty", "", kKey, "00000000"},
        {"fips197 appendix C.1", Bytes("00112233445566778899aabbccddeeff"), Bytes("000102030405060708090a0b0c0d0e0f"),
         "1000000069C4E0D86A7B0430D8CDB78070B4C55A"},
        {"5 bytes, zero-filled block", "hello", kKey, "05000000919DF76E1764AEB15BC4923B83140803"},
        {"16 bytes, no extra block", "0123456789abcdef", kKey, "10000000429C66E21BCA93FB49C01C2060FCC064"},
        {"17 bytes, two blocks", "0123456789abcdefg", kKey,
         "11000000429C66E21BCA93FB49C01C2060FCC064AD2FAB4C0342A3148255BE3D125AEBF7"},
        {"equal blocks encipher equally", QByteArray(32, 'A'), kKey,
         "200000000F6C302F77B0E5E575D184FDDFD673DE0F6C302F77B0E5E575D184FDDFD673DE"},
        {"key cut after 16 bytes", "hello", kKey + QByteArray(2, '\0') + "and more", "05000000919DF76E1764AEB15BC4923B83140803"},
        {"short key is zero-filled", "hello", kKey + QByteArray(2, '\0'), "05000000919DF76E1764AEB15BC4923B83140803"},
    };
    for (const EncryptCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AesEncryptString(c.text, c.keyText), c.stored);
        // The text comes back followed by the zero bytes of its last block.
        QByteArray expected = c.text;
        // Zero bytes needed to fill the last block: 5 bytes give 16 - 5 = 11. The outer % 16 turns
        // the 16 that a full or empty text would give into 0, as no extra block is written.
        expected.append((16 - c.text.size() % 16) % 16, '\0');
        EXPECT_EQ(AesDecryptString(c.stored, c.keyText), expected);
        EXPECT_EQ(AesDecryptString(c.stored.toLower(), c.keyText), expected);
    }
}

TEST(AESTest, DecryptStringErrors)
{
    // Digits are read in pairs, and the message quotes the failing pair after 0x: "0500000G" fails
    // at "0G", "05 00000" at " 0". Thirty digits after the length make 15 bytes, one short of a
    // block.
    struct Case {
        QByteArray stored;
        const char* message; // empty: no error, the empty text
    } const cases[] = {
        {"", "Stream read error"},
        {"000000", "Stream read error"},
        {"0000000", ""}, // the lone last digit is a fourth byte
        {"05000000" + QByteArray(30, '0'), "Invalid buffer size for decryption"},
        {"0500000G", "'0x0G' is not a valid integer value"},
        {"05 00000", "'0x 0' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.constData());
        if (*c.message == '\0') {
            EXPECT_EQ(AesDecryptString(c.stored, kKey), QByteArray());
            continue;
        }
        try {
            AesDecryptString(c.stored, kKey);
            // Reached only when nothing was thrown; otherwise control has already passed to the
            // catch below.
            ADD_FAILURE() << "no error";
        } catch (const ECipherError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(AESTest, WrongKeyIsNotDetectedByThePlainDecipher)
{
    const QByteArray stored = AesEncryptString("0123456789abcdefg", kKey);
    const QByteArray other = AesDecryptString(stored, "another key");
    // The plain decipher returns whole blocks, so 17 bytes of text come back as 32 even under
    // another key. Only the first 17 are compared, as the rest is filler.
    EXPECT_EQ(other.size(), 32);
    EXPECT_NE(other.left(17), QByteArray("0123456789abcdefg"));
}

TEST(AESTest, HexLayer)
{
    EXPECT_EQ(StringToHex(Bytes("00ff7fa0")), "00FF7FA0");
    EXPECT_EQ(HexToString("00fF7fA0"), Bytes("00ff7fa0"));
    // A lone last digit counts as the low half of its byte: "ABC" is read as AB and 0C.
    EXPECT_EQ(HexToString("ABC"), Bytes("ab0c"));
}

TEST(AESTest, CheckedDecipherReadsWhatTheRightKeyWrote)
{
    const QByteArray texts[] = {"", "hello", "0123456789abcdef", "0123456789abcdefg", "密码 pass", "ftp.example.org『user『pw『21『0『"};
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.constData());
        // Unlike the plain decipher, this returns the text without its zero filler. The optional
        // keeps an empty text apart from a refusal.
        EXPECT_EQ(DecryptChecked(AesEncryptString(text, kKey), kKey), std::optional<QByteArray>(text));
    }
}

TEST(AESTest, CheckedDecipherRefusesWhatAnotherKeyWrote)
{
    // 5 and 15 leave filler bytes in the last block; 16 and 32 fill their blocks exactly, so there
    // a refusal cannot rest on the filler.
    for (int length : {5, 15, 16, 32}) {
        SCOPED_TRACE(length);
        const QByteArray stored = AesEncryptString(QByteArray(length, 'p'), kKey);
        EXPECT_FALSE(DecryptChecked(stored, "12AB-34CD-56EF").has_value());
        EXPECT_FALSE(DecryptChecked(stored, "").has_value());
    }
}

// A stored form with its length field replaced.
QByteArray WithLength(QByteArray stored, quint32 length)
{
    QByteArray field(4, '\0');
    // Written lowest byte first whatever the host's byte order; mid(8) then drops the eight digits
    // of the old length.
    qToLittleEndian(length, field.data());
    return StringToHex(field) + stored.mid(8);
}

TEST(AESTest, CheckedDecipherRefusesDamagedStoredForms)
{
    const QByteArray oneBlock = AesEncryptString("hello world", kKey);
    const QByteArray twoBlocks = AesEncryptString("0123456789abcdefg", kKey);
    // "hello world" is 11 bytes in one block, so length 17 would need a second block and length 5
    // would cut off " world". Length 16 for the 17-byte text would leave its second block unused.
    // The text with a NUL gives its size of 9, since a plain C string would end at the NUL.
    struct Case {
        const char* name;
        QByteArray stored;
    } const cases[] = {
        {"length FFFFFFFF", WithLength(oneBlock, 0xFFFFFFFFu)},
        {"length 0 with a block", WithLength(oneBlock, 0)},
        {"length past the block", WithLength(oneBlock, 17)},
        {"length short of the last block", WithLength(twoBlocks, 16)},
        {"length cuts off non-zero bytes", WithLength(oneBlock, 5)},
        {"control character", AesEncryptString("pass\tword", kKey)},
        {"NUL inside", AesEncryptString(QByteArray("pass\0word", 9), kKey)},
        {"not UTF-8", AesEncryptString("\xB8\xC3\xC3\xDC", kKey)},
        {"not hexadecimal", "0500000Z" + oneBlock.mid(8)},
        {"odd digit count", oneBlock + "0"},
        {"not whole blocks", oneBlock.left(oneBlock.size() - 2)},
        {"too short", "000000"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecryptChecked(c.stored, kKey).has_value());
    }
}

} // namespace
} // namespace lb
