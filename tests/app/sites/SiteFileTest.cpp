/*
 * Tests how a site tree is stored in ftp.dat and read back. Expected and damaged files are put
 * together byte by byte, so that the format is fixed by something other than the code that writes
 * it. Loading either replaces the store as a whole or leaves it as it was, and the TSiteFile
 * object remembers the outcome: a damaged file is moved aside by the next save through the same
 * object, an unreadable one blocks that save. Dump turns a store into one string, which makes
 * "equal" and "unchanged" a plain comparison.
 */
#include "SiteTestUtil.h"

#include "app/sites/SiteFile.h"
#include "platform/ComponentStream.h"
#include "support/FileAccessLimit.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace lb::test {
namespace {

// --- Files assembled by hand, field by field -----------------------------

struct HandFile {
    QByteArray Data;
    HandFile& Byte(int value)
    {
        Data.append(static_cast<char>(value));
        return *this;
    }
    // Four bytes, lowest first, whatever the byte order of the machine that runs the test.
    HandFile& Int(int32_t value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        Data.append(bytes, 4);
        return *this;
    }
    // A length byte followed by the text without a terminator, so it fits texts of up to 255
    // bytes. String values use the same layout after their tag.
    HandFile& Name(const QByteArray& name)
    {
        Byte(name.size());
        Data.append(name);
        return *this;
    }
};

// Wraps a stream in the resource header: type 10, the zero-terminated name, two flag bytes and the
// stream's size. The size is taken from the argument, so damage made inside the stream never shows
// up as a wrong header.
QByteArray Resource(const QByteArray& stream)
{
    HandFile file;
    file.Byte(0xFF).Byte(10).Byte(0);
    file.Data.append("TBSSKINSTROTETREEVIEW");
    file.Byte(0).Byte(0x30).Byte(0x10).Int(stream.size());
    file.Data.append(stream);
    return file.Data;
}

QByteArray FirstStartFile()
{
    const QByteArray top = QStringLiteral("站点管理").toUtf8();
    HandFile nodes;
    // The first 1 is the number of top-level nodes. A node's size leaves out the size field
    // itself: six four-byte fields and the length byte make 25, and the 12 UTF-8 bytes of this
    // text bring it to 37.
    nodes.Int(1).Int(25 + top.size()).Int(1).Int(0).Int(-1).Int(-1).Int(0).Int(0).Name(top);
    HandFile stream;
    stream.Data.append("TPF0");
    stream.Name("TbsSkinStroteTreeView").Name("SiteTreeView");
    stream.Name("Items.Data").Byte(10).Int(nodes.Data.size());
    stream.Data.append(nodes.Data);
    // Ends the root's own properties; what follows are its child components, one per node.
    stream.Byte(0);
    // Tag 8 is false. The first zero ends the record's properties, the second its empty list of
    // children.
    stream.Name("TSiteInfo").Name("SiteID0").Name("AnonymityLogon").Byte(8).Byte(0).Byte(0);
    // Ends the root's list of children, and with it the stream.
    stream.Byte(0);
    return Resource(stream.Data);
}

// Shape plus every record, so "unchanged" means unchanged.
QString Dump(const TSiteStore& store)
{
    QString dump = Shape(store);
    store.ForEach([&dump](TSiteNode& node) {
        const TSiteInfo& i = node.Info;
        // Nine strings are filled in together and the image index takes the marker left over. A
        // node "top" with server "t", anonymous login and image 2, all else empty, gives
        // "|top:t,,,,1,,,,2".
        dump += QStringLiteral("|%1:%2,%3,%4,%5,%6,%7,%8,%9,%10").arg(node.Text, i.ServerName, i.UserName, i.Password, i.Port,
            i.AnonymityLogon ? "1" : "0", i.RemotePath, i.LocalPath, i.Memo) .arg(node.ImageIndex);
    });
    return dump;
}

class SiteFileTest : public ::testing::Test {
protected:
    // Must stay above Path, which is initialised from it; members are set up in the order of their
    // declaration. Every test gets a fresh directory.
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("ftp.dat"));
};

TEST_F(SiteFileTest, AFirstStartWritesTheTopNodeAndItsRecord)
{
    TSiteFile file(Path);
    TSiteStore store;
    // With no file the store stays empty and the caller has to make the top node before it can
    // save.
    EXPECT_EQ(file.LoadSites(store), TSiteLoad::slMissing);
    store.MakeTopNode();
    ASSERT_TRUE(file.SaveSites(store));
    // Compared as spaced hex so that a mismatch prints readable bytes.
    EXPECT_EQ(ReadAll(Path).toHex(' '), FirstStartFile().toHex(' '));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &info), 0);
    // The file holds logins, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    TSiteStore loaded;
    EXPECT_EQ(file.LoadSites(loaded), TSiteLoad::slLoaded);
    EXPECT_EQ(Dump(loaded), Dump(store));
}

// An empty store would replace a user's sites with nothing, so the save is refused and the file on
// disk keeps its content.
TEST_F(SiteFileTest, AStoreWithoutNodesIsNotWritten)
{
    WriteAll(Path, "old");
    TSiteStore store;
    EXPECT_FALSE(TSiteFile(Path).SaveSites(store));
    EXPECT_EQ(ReadAll(Path), "old");
}

TEST_F(SiteFileTest, SitesRoundTrip)
{
    struct Case {
        const char* Name;
        QString Text;
        TSiteInfo Info;
        QString StoredText; // the node's name after saving
    };
    // A node name has a one-byte length, so at most 255 bytes are kept. At three bytes a character
    // that is exactly 85 of the 100 characters, which is the StoredText expected below.
    const QString longName = QString(100, QChar(0x6C49)); // 300 bytes
    const Case cases[] = {
        {"utf-8", QStringLiteral("我的站点"), {QStringLiteral("服务器.example"), "A1B2", "C3D4", "2121", false, "/pub/目录", "/home/u/下载", "备注"}, QStringLiteral("我的站点")},
        {"long name cut at a character", longName, {"h", {}, {}, "21", true, {}, {}, {}}, QString(85, QChar(0x6C49))},
        {"empty port", QStringLiteral("p"), {"h", {}, {}, {}, false, {}, {}, {}}, QStringLiteral("p")},
        {"multi-line and long memo", QStringLiteral("m"), {"h", {}, {}, "21", false, {}, {}, QStringLiteral("line 1\r\nline 2\n") + QString(400, u'x')}, QStringLiteral("m")},
    };
    for (const Case& c : cases) {
        // In these shapes brackets hold a folder's children and a trailing slash marks a folder
        // without any.
        TSiteStore store = MakeStore(QStringLiteral("站点管理[G/]"));
        TSiteNode* site = store.AddSiteNode(Find(store, "G"), false, c.Text);
        site->Info = c.Info;
        ASSERT_TRUE(TSiteFile(Path).SaveSites(store)) << c.Name;
        // An empty port is left out of the record, and its absence must read back as empty, not as
        // a default of 21.
        if (c.Info.Port.isEmpty()) {
            EXPECT_FALSE(ReadAll(Path).contains("Port")) << c.Name;
        }
        TSiteStore loaded;
        ASSERT_EQ(TSiteFile(Path).LoadSites(loaded), TSiteLoad::slLoaded) << c.Name;
        const TSiteNode* back = Find(loaded, c.StoredText);
        ASSERT_NE(back, nullptr) << c.Name;
        EXPECT_EQ(back->Info, c.Info) << c.Name;
        EXPECT_EQ(back->Text.toUtf8().size(), c.StoredText.toUtf8().size()) << c.Name;
    }
}

TEST_F(SiteFileTest, SavingSortsAndNamesRecordsInTreeOrder)
{
    // Folders come before sites and each kind is sorted by name. Records are then numbered parent
    // first: T is 0, G1 is 1, its child b is 2, G2 is 3, c and d are 4 and 5, and the top-level
    // sites a and z are 6 and 7.
    TSiteStore store = MakeStore(QStringLiteral("T[z,G2[d,c],a,G1[b]]"));
    ASSERT_TRUE(TSiteFile(Path).SaveSites(store));
    const QByteArray data = ReadAll(Path);
    const char* order[] = {"T", "G1", "b", "G2", "c", "d", "a", "z"}; // sites: one small letter
    qsizetype from = 0;
    for (int i = 0; i < 8; ++i) {
        // 0x07 is the length of "SiteID" plus one digit. Including it keeps the search from
        // matching a longer name.
        const QByteArray record = "\x07SiteID" + QByteArray::number(i);
        // Each search starts at the previous hit, so the records must also stand in the file in
        // ascending order.
        from = data.indexOf(record, from);
        ASSERT_GE(from, 0) << i;
        if (QByteArray(order[i]).size() == 1 && order[i][0] >= 'a') { // each site's server name is its own name
            // The 14 bytes are the length byte, the ten letters of the property name, the string
            // tag 6, the length 1 and the letter itself.
            EXPECT_EQ(data.mid(from + record.size(), 14), QByteArray("\x0AServerName\x06\x01") + order[i]);
        }
    }
    TSiteStore loaded;
    ASSERT_EQ(TSiteFile(Path).LoadSites(loaded), TSiteLoad::slLoaded);
    EXPECT_EQ(Shape(loaded), QStringLiteral("T[G1[b],G2[c,d],a,z]"));
    // The store in memory must by now have the same order as the file, so that the open tree and
    // the next load agree.
    EXPECT_EQ(Dump(loaded), Dump(store));
}

// --- Files that differ from what this program writes ----------------------

// A file from parts: the root's properties, the node list and the records.
struct FileParts {
    // The defaults describe an acceptable root; a test sets only the parts it is about.
    QByteArray RootClass = "TbsSkinStroteTreeView";
    QByteArray ExtraRootProperties;
    QByteArray Nodes;
    QList<QByteArray> Records;

    // Lays the parts out in stream order: root class and name, the node list as a binary property,
    // the extra properties, a zero, the records, a zero. Extra properties are raw bytes, so each
    // must be a complete name with its tagged value, or the zero after them would be read as part
    // of it.
    QByteArray Build() const
    {
        TComponentWriter writer;
        writer.WriteSignature();
        writer.WriteName(RootClass);
        writer.WriteName("SiteTreeView");
        writer.WriteName("Items.Data");
        writer.WriteBinary(Nodes);
        QByteArray stream = writer.Bytes() + ExtraRootProperties;
        stream.append('\0');
        for (const QByteArray& record : Records)
            stream += record;
        stream.append('\0');
        return Resource(stream);
    }
};

// Each pair is a node's text and its number of children, listed parent first, so the children are
// the entries that follow. The top-level count is fixed at 1, which means the pairs must form a
// single tree. For {"top", 1}, {"site", 0} the sizes are 28 and 29.
QByteArray NodeRecords(const QList<std::pair<QByteArray, int>>& nodes, int32_t data = 0)
{
    HandFile list;
    list.Int(1);
    for (const auto& [text, children] : nodes)
        list.Int(25 + text.size()).Int(2).Int(2).Int(-1).Int(-1).Int(data).Int(children).Name(text);
    return list.Data;
}

// Tag 6 is a short string and tag 9 is true. The two closing zeros end the properties and the
// empty list of children; a case below inserts a record between them.
QByteArray Record(const QByteArray& name, const QByteArray& server)
{
    HandFile record;
    record.Name("TSiteInfo").Name(name).Name("ServerName").Byte(6).Name(server).Name("AnonymityLogon").Byte(9).Byte(0).Byte(0);
    return record.Data;
}

// The valid file that both tables of cases start from: node 0 "top" has server "t", node 1 "site"
// has server "s". A case changes one thing in it, so the outcome can be put down to that change.
FileParts TwoNodes()
{
    FileParts parts;
    parts.Nodes = NodeRecords({{"top", 1}, {"site", 0}});
    parts.Records = {Record("SiteID0", "t"), Record("SiteID1", "s")};
    return parts;
}

TEST_F(SiteFileTest, FilesOfOtherMakingAreRead)
{
    struct Case {
        const char* Name;
        std::function<void(FileParts&)> Change;
        QString Expected;
    };
    // Records are matched to nodes by the number in their name, not by their position. That is why
    // swapped records give the same result, and why removing SiteID0 leaves "top" empty while
    // "site" keeps its server. A list with no nodes yields the standard top node with image 1.
    const Case cases[] = {
        {"as written", [](FileParts&) {}, "top[site]|top:t,,,,1,,,,2|site:s,,,,1,,,,2"},
        {"records in any order", [](FileParts& p) { std::swap(p.Records[0], p.Records[1]); }, "top[site]|top:t,,,,1,,,,2|site:s,,,,1,,,,2"},
        {"data fields hold addresses", [](FileParts& p) { p.Nodes = NodeRecords({{"top", 1}, {"site", 0}}, 0x12345678); },
            "top[site]|top:t,,,,1,,,,2|site:s,,,,1,,,,2"},
        {"a node without a record gets an empty one", [](FileParts& p) { p.Records.removeFirst(); }, "top[site]|top:,,,,0,,,,2|site:s,,,,1,,,,2"},
        {"the control's look is skipped",
            [](FileParts& p) {
                // An integer, a string and an identifier: three value kinds that must be skipped
                // at their right length for the rest of the file to be found.
                HandFile extra;
                extra.Name("Left").Byte(2).Byte(8).Name("Font.Name").Byte(6).Name("Arial").Name("PopupMenu").Byte(7).Name("SiteForm.SitePopupMenu");
                p.ExtraRootProperties = extra.Data;
            },
            "top[site]|top:t,,,,1,,,,2|site:s,,,,1,,,,2"},
        // "站点", "中文" and "下载" as older versions wrote them, in GBK.
        {"names and texts in GBK",
            [](FileParts& p) {
                p.Nodes = NodeRecords({{"\xD5\xBE\xB5\xE3", 1}, {"\xD6\xD0\xCE\xC4", 0}});
                p.Records = {Record("SiteID0", "t"), Record("SiteID1", "\xCF\xC2\xD4\xD8")};
            },
            "站点[中文]|站点:t,,,,1,,,,2|中文:下载,,,,1,,,,2"},
        // "目录" in GBK is also well-formed UTF-8 ("Ŀ¼"): a file with texts
        // in GBK and no Chinese in UTF-8 was written in GBK.
        {"all GBK, one text also well-formed UTF-8",
            [](FileParts& p) {
                p.Nodes = NodeRecords({{"\xD5\xBE\xB5\xE3", 1}, {"\xC4\xBF\xC2\xBC", 0}});
                p.Records = {Record("SiteID0", "t"), Record("SiteID1", "\xC4\xBF\xC2\xBC")};
            },
            "站点[目录]|站点:t,,,,1,,,,2|目录:目录,,,,1,,,,2"},
        // Each text is read on its own: UTF-8 that GB18030 would also take
        // ("用户") stays UTF-8 beside a text in GBK.
        {"UTF-8 beside GBK",
            [](FileParts& p) {
                p.Nodes = NodeRecords({{"\xE7\x94\xA8\xE6\x88\xB7", 1}, {"\xD6\xD0\xCE\xC4", 0}});
                p.Records = {Record("SiteID0", "\xCF\xC2\xD4\xD8"), Record("SiteID1", "\xE7\x94\xA8\xE6\x88\xB7")};
            },
            "用户[中文]|用户:下载,,,,1,,,,2|中文:用户,,,,1,,,,2"},
        {"no nodes at all gives the top node", [](FileParts& p) { p.Nodes = QByteArray(4, '\0'); p.Records.clear(); },
            "站点管理/|站点管理:,,,,0,,,,1"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since Change alters the parts in place.
        FileParts parts = TwoNodes();
        c.Change(parts);
        WriteAll(Path, parts.Build());
        TSiteStore store;
        ASSERT_EQ(TSiteFile(Path).LoadSites(store), TSiteLoad::slLoaded) << c.Name;
        EXPECT_EQ(Dump(store), c.Expected) << c.Name;
    }
}

// Reading accepts GBK but saving writes only UTF-8, so one load and save converts the file. The
// last comparison shows that the conversion loses nothing.
TEST_F(SiteFileTest, TextReadAsGbkIsWrittenBackAsUtf8)
{
    FileParts parts;
    parts.Nodes = NodeRecords({{"\xD5\xBE\xB5\xE3", 0}});
    parts.Records = {Record("SiteID0", "\xCF\xC2\xD4\xD8")};
    WriteAll(Path, parts.Build());
    TSiteFile file(Path);
    TSiteStore store;
    ASSERT_EQ(file.LoadSites(store), TSiteLoad::slLoaded);
    ASSERT_TRUE(file.SaveSites(store));
    const QByteArray saved = ReadAll(Path);
    EXPECT_TRUE(saved.contains(QStringLiteral("站点").toUtf8()));
    EXPECT_TRUE(saved.contains(QStringLiteral("下载").toUtf8()));
    EXPECT_FALSE(saved.contains("\xD5\xBE\xB5\xE3"));
    TSiteStore again;
    ASSERT_EQ(TSiteFile(Path).LoadSites(again), TSiteLoad::slLoaded);
    EXPECT_EQ(Dump(again), Dump(store));
}

// A single chain of nodes, each the only child of the one before; the last has none. The size 26
// is the fixed 25 plus the one letter of the name.
QByteArray Nested(int levels)
{
    HandFile list;
    list.Int(1);
    for (int level = 0; level < levels; ++level)
        list.Int(26).Int(1).Int(0).Int(-1).Int(-1).Int(0).Int(level + 1 < levels ? 1 : 0).Name("g");
    return list.Data;
}

TEST_F(SiteFileTest, NestingIsCappedAtSixtyFourLevels)
{
    FileParts parts;
    parts.Records.clear();
    // No records are given, which is allowed: the nodes get empty ones. The depth is thus the only
    // difference between the accepted and the refused list.
    parts.Nodes = Nested(64);
    TSiteStore store;
    EXPECT_TRUE(ReadSiteFile(parts.Build(), store));
    EXPECT_EQ(store.Count(), 64);
    parts.Nodes = Nested(65);
    EXPECT_FALSE(ReadSiteFile(parts.Build(), store));
}

// Each case must be recognised as damage, leave the store alone and keep the file in place while
// loading. Only the save that follows renames the file and writes a new one.
TEST_F(SiteFileTest, ADamagedFileChangesNothingAndIsMovedAsideAtTheNextSave)
{
    // Overwrites an integer in place. In the node list of TwoNodes the top-level count is at 0,
    // the first node's size at 4, its child count at 28 and its text length at 32.
    const auto setInt = [](QByteArray& data, qsizetype at, int32_t value) { qToLittleEndian(value, data.data() + at); };
    struct Case {
        const char* Name;
        std::function<void(FileParts&)> Change;
    };
    // Replaced names keep their length, so the length bytes before them stay right and only the
    // name itself is wrong. Size 99 stands where 28 belongs, and a text length of 200 runs past a
    // list of 69 bytes in all.
    const Case cases[] = {
        {"wrong tree class", [](FileParts& p) { p.RootClass = "TTreeView"; }},
        {"wrong record class", [](FileParts& p) { p.Records[1].replace("TSiteInfo", "TSiteInfX"); }},
        {"duplicate record", [](FileParts& p) { p.Records[1] = Record("SiteID0", "x"); }},
        {"record past the last node", [](FileParts& p) { p.Records[1] = Record("SiteID2", "x"); }},
        // Neither UTF-8 nor GBK: any reading would be a guess that the next
        // save stores for good.
        {"node text neither UTF-8 nor GBK", [](FileParts& p) { p.Nodes = NodeRecords({{"top", 1}, {"s\xC3\x28", 0}}); }},
        {"record text neither UTF-8 nor GBK", [](FileParts& p) { p.Records[1] = Record("SiteID1", "\xC3\x28"); }},
        {"record name with a leading zero", [](FileParts& p) { p.Records[1] = Record("SiteID01", "x"); }},
        {"unknown record property", [](FileParts& p) { p.Records[1].replace("ServerName", "ServerNamf"); }},
        {"record with children", [](FileParts& p) { p.Records[1].insert(p.Records[1].size() - 1, Record("SiteID1", "x")); }},
        {"huge top-level count", [&](FileParts& p) { setInt(p.Nodes, 0, 0x7FFFFFFF); }},
        {"negative top-level count", [&](FileParts& p) { setInt(p.Nodes, 0, -1); }},
        {"huge child count", [&](FileParts& p) { setInt(p.Nodes, 4 + 24, 0x10000000); }},
        {"node size that does not fit its text", [&](FileParts& p) { setInt(p.Nodes, 4, 99); }},
        {"text length past the end", [](FileParts& p) { p.Nodes[4 + 28] = char(200); }},
        {"bytes after the node list", [](FileParts& p) { p.Nodes.append('x'); }},
        {"two node lists", [](FileParts& p) {
             // Adds a second, equally valid Items.Data property; with two lists there is no
             // telling which one the records belong to.
             TComponentWriter w;
             w.WriteName("Items.Data");
             w.WriteBinary(p.Nodes);
             p.ExtraRootProperties = w.Bytes();
         }},
    };
    const QByteArray good = TwoNodes().Build();
    TSiteStore before = MakeStore(QStringLiteral("站点管理[G[a]]"));
    const QString beforeDump = Dump(before);
    for (const Case& c : cases) {
        FileParts parts = TwoNodes();
        c.Change(parts);
        const QByteArray damaged = parts.Build();
        WriteAll(Path, damaged);
        // Removes the copy set aside by the previous case. Otherwise this one would go to a
        // numbered name and the check on ".damaged" would see the old bytes.
        QFile::remove(Path + ".damaged");
        // The same object has to load and save, because it carries the knowledge that the file was
        // damaged from one call to the other.
        TSiteFile file(Path);
        TSiteStore store = MakeStore(QStringLiteral("站点管理[G[a]]"));
        EXPECT_EQ(file.LoadSites(store), TSiteLoad::slDamaged) << c.Name;
        EXPECT_EQ(Dump(store), beforeDump) << c.Name;
        // Loading alone must not rename or change the file; a user who never saves keeps it as it
        // was.
        EXPECT_EQ(ReadAll(Path), damaged) << c.Name;
        ASSERT_TRUE(file.SaveSites(store)) << c.Name;
        EXPECT_EQ(ReadAll(Path + ".damaged"), damaged) << c.Name;
        TSiteStore saved;
        EXPECT_EQ(TSiteFile(Path).LoadSites(saved), TSiteLoad::slLoaded) << c.Name;
    }
}

TEST_F(SiteFileTest, NoPartOfAGoodFileIsTakenForAWholeOne)
{
    TSiteStore full = MakeStore(QStringLiteral("站点管理[G[a,b],H/,c]"));
    // Longer than 255 bytes, so that the cuts below also fall inside a long string and its
    // four-byte length.
    Find(full, "a")->Info.Memo = QString(300, u'm');
    const QByteArray good = WriteSiteFile(full);
    const QString untouched = Dump(MakeStore(QStringLiteral("x")));
    // Tries each shorter beginning of the file, from no bytes up to all but the last.
    for (qsizetype length = 0; length < good.size(); ++length) {
        TSiteStore store = MakeStore(QStringLiteral("x"));
        EXPECT_FALSE(ReadSiteFile(QByteArrayView(good).first(length), store)) << length;
        EXPECT_EQ(Dump(store), untouched) << length;
    }
    // A flipped byte may still leave a readable file (a letter of a name);
    // whatever it does, a refused file leaves the store alone.
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray flipped = good;
        // Inverts all eight bits, which turns lengths, tags and counts into quite different
        // values.
        flipped[at] = char(flipped[at] ^ 0xFF);
        TSiteStore store = MakeStore(QStringLiteral("x"));
        if (!ReadSiteFile(flipped, store)) {
            EXPECT_EQ(Dump(store), untouched) << at;
        }
    }
}

// With ".damaged" already taken, the file goes to ".damaged.1", so an earlier copy survives.
TEST_F(SiteFileTest, AMovedAsideFileIsNeverOverwritten)
{
    WriteAll(Path + ".damaged", "first");
    WriteAll(Path, "second");
    TSiteFile file(Path);
    TSiteStore store;
    EXPECT_EQ(file.LoadSites(store), TSiteLoad::slDamaged);
    EXPECT_TRUE(store.Empty());
    // The store is still empty after the damaged load, and an empty store is not written.
    store.MakeTopNode();
    ASSERT_TRUE(file.SaveSites(store));
    EXPECT_EQ(ReadAll(Path + ".damaged"), "first");
    EXPECT_EQ(ReadAll(Path + ".damaged.1"), "second");
    // The successful save clears the damaged state; a later save has nothing left to move aside.
    EXPECT_FALSE(file.Damaged());
}

// A file that is there but cannot be read is not damaged: the store stays
// as it was, no save goes over the file, and the system's reason is kept.
TEST_F(SiteFileTest, AFileThatCannotBeReadIsNeverMovedOrWrittenOver)
{
    TSiteStore good = MakeStore(QStringLiteral("T[g[s]]"));
    const QByteArray stored = WriteSiteFile(good);
    WriteAll(Path, stored);
    // Write permission stays on purpose: the system would let a save through, so it is the
    // remembered read failure that has to stop it.
    ASSERT_TRUE(QFile::setPermissions(Path, QFile::WriteOwner));
    {
        // Permission bits alone do not hold back a process running as root, so the block goes on
        // only with the limit active.
        TFileAccessLimit limit;
        ASSERT_TRUE(limit.Active());
        TSiteFile file(Path);
        TSiteStore store = MakeStore(QStringLiteral("x"));
        EXPECT_EQ(file.LoadSites(store), TSiteLoad::slUnreadable);
        EXPECT_EQ(Shape(store), QStringLiteral("x"));
        EXPECT_FALSE(file.Damaged());
        EXPECT_TRUE(file.Unreadable());
        EXPECT_EQ(file.ReadError().toStdString(), "Permission denied");
        EXPECT_FALSE(file.SaveSites(store));
        // The refused save reports why the load failed, as that is the reason nothing was written.
        EXPECT_EQ(file.ErrorString(), file.ReadError());
    }
    EXPECT_FALSE(QFile::exists(Path + ".damaged"));
    ASSERT_TRUE(QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner));
    // Read only after the permissions are back; the bytes show that neither the load nor the
    // refused save touched the file.
    EXPECT_TRUE(ReadAll(Path) == stored);
    // Readable again: the next load takes it, and saving works.
    TSiteFile file(Path);
    TSiteStore store;
    EXPECT_EQ(file.LoadSites(store), TSiteLoad::slLoaded);
    // A successful load clears the unreadable state, which allows saving again.
    EXPECT_FALSE(file.Unreadable());
    EXPECT_TRUE(file.SaveSites(store));
}

} // namespace
} // namespace lb::test
