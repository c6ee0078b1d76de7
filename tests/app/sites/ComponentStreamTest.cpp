/*
 * Checks a tagged binary stream of component data from both ends. Values from the writer must come
 * back from the reader in the order they were written, since nothing in the stream allows a read
 * out of turn. Hand-made byte lists then test skipping and damage without the writer's help.
 * Failure is carried in the reader's Ok() state, so the tests ask for it after the reads.
 */
#include "platform/ComponentStream.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Takes ints so that bytes from 0x80 up can be listed without a narrowing error; the cast keeps
// the low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(static_cast<char>(value));
    return result;
}

TEST(ComponentStreamTest, WrittenValuesReadBack)
{
    TComponentWriter writer;
    writer.WriteSignature();
    writer.WriteName("Name");
    writer.WriteText("short");
    // 300 bytes exceed what a one-byte length can hold (255), so this covers the long form of text
    // as well.
    writer.WriteText(QByteArray(300, 'x'));
    writer.WriteBool(true);
    writer.WriteBinary("\x01\x02");
    writer.WriteInt32(-2);
    TComponentReader reader(writer.Bytes());
    reader.ReadSignature();
    EXPECT_EQ(reader.ReadName(), "Name");
    EXPECT_EQ(reader.ReadText(), "short");
    EXPECT_EQ(reader.ReadText(), QByteArray(300, 'x'));
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_EQ(reader.ReadBinary(), "\x01\x02");
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_TRUE(reader.Ok());
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ComponentStreamTest, EveryValueKindIsSkippedWholeAndDamageIsCaught)
{
    struct Case {
        const char* Name;
        QByteArray Value;
        bool Good;
    };
    // In the good collection, 1 'p' 8 0 is an item with one property, 2 7 is an integer standing
    // before the next item, 1 0 is an empty item, and the last 0 ends the collection.
    const Case cases[] = {
        {"int8", Bytes({2, 0x80}), true},
        {"int16", Bytes({3, 1, 2}), true},
        {"int32", Bytes({4, 1, 2, 3, 4}), true},
        {"extended", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), true},
        {"string", Bytes({6, 2, 'a', 'b'}), true},
        {"ident", Bytes({7, 1, 'a'}), true},
        {"false", Bytes({8}), true},
        {"long string", Bytes({12, 1, 0, 0, 0, 'a'}), true},
        {"binary", Bytes({10, 2, 0, 0, 0, 1, 2}), true},
        {"set", Bytes({11, 1, 'a', 1, 'b', 0}), true},
        {"list", Bytes({1, 2, 5, 6, 1, 'x', 0}), true},
        {"collection", Bytes({14, 1, 1, 'p', 8, 0, 2, 7, 1, 0, 0}), true},
        {"string past the end", Bytes({6, 9, 'a'}), false},
        {"binary with a negative size", Bytes({10, 0xFF, 0xFF, 0xFF, 0xFF}), false},
        {"binary with a huge size", Bytes({10, 0xFF, 0xFF, 0xFF, 0x7F, 1}), false},
        {"unknown tag", Bytes({13}), false},
        {"open list", Bytes({1, 2, 5}), false},
        {"collection item without its list tag", Bytes({14, 2, 3, 0, 0}), false},
    };
    for (const Case& c : cases) {
        // The mark shows where the skip ended: a byte too few or too many and the read below would
        // not return '!'.
        QByteArray data = c.Value;
        data.append('!');
        TComponentReader reader(data);
        reader.SkipValue();
        EXPECT_EQ(reader.Ok(), c.Good) << c.Name;
        if (c.Good) {
            EXPECT_EQ(reader.ReadByte(), '!') << c.Name;
        }
    }
}

TEST(ComponentStreamTest, NestedListsAreBounded)
{
    // Each of the 1000 list tags has its closing zero, so only a limit on depth can make this
    // input fail.
    QByteArray deep(1000, '\x01');
    deep.append(QByteArray(1000, '\0'));
    TComponentReader reader(deep);
    reader.SkipValue();
    EXPECT_FALSE(reader.Ok());
}

TEST(ComponentStreamTest, AResourceIsUnwrappedOnlyWhenItsHeaderAndSizeFit)
{
    const QByteArray file = TComponentWriter::WrapResource("NAME", "TPF0xyz");
    EXPECT_EQ(file, Bytes({0xFF, 10, 0, 'N', 'A', 'M', 'E', 0, 0x30, 0x10, 7, 0, 0, 0}) + "TPF0xyz");
    QByteArrayView stream;
    ASSERT_TRUE(TComponentReader::UnwrapResource(file, stream));
    EXPECT_EQ(stream, "TPF0xyz");

    QByteArray badFirst = file;
    badFirst[0] = char(0xFE);
    QByteArray badType = file;
    badType[1] = 11;
    // The last input needs its explicit length because of the zero byte inside; it stops within
    // the name, before the terminator.
    for (const QByteArray& bad : {badFirst, badType, file.chopped(1), file + "x", QByteArray("\xFF\x0A\x00NAME", 7)})
        EXPECT_FALSE(TComponentReader::UnwrapResource(bad, stream)) << bad.toHex().constData();
}

} // namespace
} // namespace lb
