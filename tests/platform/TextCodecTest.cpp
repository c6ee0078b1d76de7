#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string_view>

namespace lb {
namespace {

struct DecodeCase {
    const char* bytes;
    const char* utf8Text;
    bool utf8;
    bool gbOnly;
};

TEST(TextCodec, DecodesUtf8ThenGb18030ThenLatin1)
{
    const DecodeCase cases[] = {
        {"plain.txt", "plain.txt", true, false},
        {"\xE4\xB8\xAD\xE6\x96\x87.txt", "中文.txt", true, false},          // UTF-8
        {"\xD6\xD0\xCE\xC4.txt", "中文.txt", false, true},                  // GBK
        {"\xB2\xE2\xCA\xD4", "测试", false, true},                          // GBK
        {"\x81\x30\x81\x30", "\xC2\x80", false, true},                      // GB18030 four-byte
        {"\xC4\xBF\xC2\xBC", "\xC4\xBF\xC2\xBC", true, false},              // GBK 目录, also UTF-8: read as UTF-8
        {"caf\xE9", "caf\xC3\xA9", false, false},                           // Latin-1, not GBK
        {"\xE0\x80\xAF", "\xC3\xA0\xC2\x80\xC2\xAF", false, false},         // over-long "/", not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", false, false},         // surrogate, not UTF-8
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
        EXPECT_EQ(IsGb18030Only(c.bytes), c.gbOnly);
        EXPECT_EQ(DecodeText(c.bytes), QString::fromUtf8(c.utf8Text));
        // The strict decoding gives the same text, or nothing for Latin-1.
        const std::optional<QString> strict = DecodeUtf8OrGb18030(c.bytes);
        EXPECT_EQ(strict.has_value(), c.utf8 || c.gbOnly);
        if (strict) {
            EXPECT_EQ(*strict, QString::fromUtf8(c.utf8Text));
        }
    }
}

// Names are decoded one after another: nothing of one (a cut-short pair,
// an error) may reach the next, in whatever order they come.
TEST(TextCodec, EveryTextDecodesOnItsOwnWhateverCameBefore)
{
    const DecodeCase cases[] = {
        {"\xD6", "\xC3\x96", false, false},                // a GBK lead byte cut short
        {"\xD0\xCE\xC4", "\xC3\x90\xC3\x8E\xC3\x84", false, false}, // "中文" only after the byte above
        {"\xD6\xD0\xCE\xC4", "中文", false, true},
        {"caf\xE9", "caf\xC3\xA9", false, false},
        {"\xB2\xE2\xCA\xD4", "测试", false, true},
        {"\x81\x30", "\xC2\x81" "0", false, false},       // a four-byte form cut short
        {"\x81\x30\x81\x30", "\xC2\x80", false, true},
    };
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const DecodeCase& c = cases[round == 0 ? i : std::size(cases) - 1 - i];
            SCOPED_TRACE(c.bytes);
            EXPECT_EQ(IsGb18030Only(c.bytes), c.gbOnly);
            EXPECT_EQ(DecodeText(c.bytes), QString::fromUtf8(c.utf8Text));
            EXPECT_EQ(DecodeGb18030First(c.bytes), QString::fromUtf8(c.utf8Text));
        }
    }
}

TEST(TextCodec, Utf8SequenceLengthTakesOnlyAWellFormedSequence)
{
    const struct {
        std::string_view bytes;
        std::size_t length;
    } cases[] = {
        {"a\xC3", 1},
        {"\xC3\xA9x", 2},
        {"\xE4\xB8\xAD", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xE4\xB8", 0},             // cut short
        {"\xC0\xAF", 0},             // over-long "/"
        {"\xE0\x80\xAF", 0},         // over-long "/"
        {"\xED\xA0\x80", 0},         // surrogate
        {"\xF4\x90\x80\x80", 0},     // beyond U+10FFFF
        {"\xE4\x41\xAD", 0},         // not a continuation byte
        {"\x80", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << testing::PrintToString(std::string(c.bytes));
}

// Every decoding keeps a leading byte-order mark as U+FEFF: names that
// differ by it never read as one text.
TEST(TextCodec, ALeadingByteOrderMarkIsKept)
{
    const std::string_view marked = "\xEF\xBB\xBF" "a.txt";
    const QString text = QChar(0xFEFF) + QStringLiteral("a.txt");
    EXPECT_EQ(Utf8Text(marked), text);
    EXPECT_EQ(DecodeText(marked), text);
    EXPECT_EQ(DecodeUtf8OrGb18030(marked), std::optional<QString>(text));
    EXPECT_EQ(DecodeGb18030First(marked), text);
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"), QString(QChar(0xFEFF)));
    EXPECT_EQ(EncodeGb18030(text), std::string("\x84\x31\x95\x33" "a.txt"));
    EXPECT_EQ(DecodeGb18030First(EncodeGb18030(text)), text);
}

TEST(TextCodec, Gb18030RoundTrip)
{
    const QString names[] = {"中文文件.txt", "資料", "plain", "€"};
    for (const QString& name : names) {
        const std::string bytes = EncodeGb18030(name);
        EXPECT_EQ(DecodeText(bytes), name);
    }
    EXPECT_EQ(EncodeGb18030(u"中文"), std::string("\xD6\xD0\xCE\xC4"));
}

} // namespace
} // namespace lb
