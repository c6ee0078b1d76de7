// Names between the program and a server: how a listed name shows and which
// local name it becomes, when a connection settles on GB18030, and how a
// new name is spelled for the server.
#include "SkiffHarness.h"

#include "engine/Ftp.h"
#include "engine/FtpFolderEncodings.h"
#include "engine/FtpLocalName.h"
#include "engine/FtpNameCodec.h"
#include "platform/TextCodec.h"
#include "support/ByteNames.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>
#include <string>

namespace lb::test {
namespace {

TEST(FtpNameCodec, ListedNamesShowAndBecomeLocalNamesAsTheirText)
{
    for (const ByteName& name : SampleNames()) {
        SCOPED_TRACE(name.Kind);
        EXPECT_EQ(ShownName(TNameEncoding::Utf8, name.Bytes).toStdString(), name.Utf8);
        EXPECT_EQ(JoinLocalName("/tmp/x", name.Bytes, TNameEncoding::Utf8), "/tmp/x/" + name.Utf8);
    }
    // The folder part is the local side's own bytes and stays as it is.
    EXPECT_EQ(JoinLocalName("/tmp/\xC4\xBF\xC2\xBC/", "\xD6\xD0\xCE\xC4", TNameEncoding::Utf8), "/tmp/\xC4\xBF\xC2\xBC/中文");
}

// Many GBK names are also well-formed UTF-8. A connection known to speak
// GB18030 reads such bytes as GB18030; one that is not keeps reading UTF-8
// first. Either way the local name is the shown text.
TEST(FtpNameCodec, ASettledConnectionReadsGb18030BeforeUtf8)
{
    struct Case {
        const char* Why;
        std::string Bytes;
        const char* OnUtf8;
        const char* OnGb18030;
    };
    const Case cases[] = {
        {"目录 in GBK, also UTF-8", "\xC4\xBF\xC2\xBC", "Ŀ¼", "目录"},
        {"通知 in GBK, also UTF-8", "\xCD\xA8\xD6\xAA", "\xCD\xA8\xD6\xAA", "通知"},
        {"GBK that is not UTF-8", "\xD6\xD0\xCE\xC4\xCE\xC4\xBC\xFE.txt", "中文文件.txt", "中文文件.txt"},
        {"café in Latin-1 (neither)", "caf\xE9", "café", "café"},
        // Two-byte UTF-8 meets GBK: valid GB18030 wins on a GBK server, even
        // where UTF-8 was meant.
        {"café in UTF-8", "caf\xC3\xA9", "café", "caf茅"},
        // Chinese written in UTF-8 (three-byte sequences) stays itself, also
        // where its bytes would read as GB18030.
        {"中文 in UTF-8", "\xE4\xB8\xAD\xE6\x96\x87", "中文", "中文"},
        {"报告.txt in UTF-8", "\xE6\x8A\xA5\xE5\x91\x8A.txt", "报告.txt", "报告.txt"},
        {"UTF-8 that is not GB18030", "\xE6\x96\xB0\xE5\x90\x8D\xE5\xAD\x97", "新名字", "新名字"},
        {"ASCII", "readme.txt", "readme.txt", "readme.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        for (const auto& [encoding, text] : {std::pair{TNameEncoding::Utf8, c.OnUtf8},
                                             std::pair{TNameEncoding::Gb18030, c.OnGb18030}}) {
            TSkiff client;
            client.NameEncoding = encoding;
            EXPECT_EQ(ShownName(client, c.Bytes).toStdString(), text);
            EXPECT_EQ(JoinLocalName("/d", c.Bytes, encoding), "/d/" + std::string(text));
        }
    }
}

// Two GBK names whose UTF-8 readings differ only in letter case ("Ŀ¼" and
// "ŀ¼") are two different names to a GBK server.
TEST(FtpNameCodec, LookupIgnoringCaseComparesTheTextTheConnectionReads)
{
    TSkiffFileInfoList list;
    list.Add("\xC4\xBF\xC2\xBC", "", "", "", "", "", "", ""); // 目录
    const std::string other = "\xC5\x80\xC2\xBC";             // 艀录
    EXPECT_EQ(list.IndexOfName(other, TNameEncoding::Gb18030), -1);
    EXPECT_EQ(list.IndexOfName(other, TNameEncoding::Utf8), 0);

    TSkiff client;
    client.NameEncoding = TNameEncoding::Gb18030;
    client.Directories->TakeFrom(list);
    EXPECT_EQ(client.IndexOfDirectory(other), -1);
    EXPECT_EQ(client.IndexOfDirectory("\xC4\xBF\xC2\xBC"), 0);
}

TEST(FtpNameCodec, TwentyGbkNamesKeepTwentyLocalNames)
{
    std::set<std::string> locals;
    for (const auto& [bytes, text] : TwentyGbkNames()) {
        EXPECT_EQ(JoinLocalName("/d", bytes, TNameEncoding::Utf8), "/d/" + text);
        locals.insert(*JoinLocalName("/d", bytes, TNameEncoding::Utf8));
    }
    EXPECT_EQ(locals.size(), TwentyGbkNames().size());
}

TEST(FtpNameCodec, UnsafeNamesStayRefusedWhateverTheirEncoding)
{
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "\xD6\xD0/..", std::string("\xD6\xD0\0x", 4)})
        EXPECT_FALSE(JoinLocalName("/d", name, TNameEncoding::Utf8).has_value()) << name;
}

// The listing decides alone (ListingSpeaksGb18030) and through the client,
// whose folders and files count together.
void ExpectSettles(const std::vector<std::string>& names, bool gb18030)
{
    TSkiffFileInfoList list;
    for (const std::string& name : names)
        list.Add(name, "", "", "", "", "", "", "");
    EXPECT_EQ(ListingSpeaksGb18030(list), gb18030);

    TSkiff client;
    for (std::size_t i = 0; i < names.size(); ++i)
        (i % 2 ? client.Directories : client.Files)->Add(names[i], "", "", "", "", "", "", "");
    SettleNameEncoding(client);
    EXPECT_EQ(client.NameEncoding, gb18030 ? TNameEncoding::Gb18030 : TNameEncoding::Utf8);
}

// Two GBK bytes become three UTF-8 bytes: a name within the server's limit
// can have no local name. The limit counts the local name's bytes.
TEST(FtpNameCodec, ALocalNameLongerThanALocalEntryMayBeIsRefused)
{
    const auto gbk = [](int characters) {
        std::string name;
        for (int i = 0; i < characters; ++i)
            name += "\xD6\xD0"; // 中
        return name;
    };
    const struct {
        std::string Name;
        bool Joined;
    } cases[] = {
        {gbk(85), true},                     // 170 bytes, 255 as UTF-8
        {gbk(86), false},                    // 172 bytes, 258 as UTF-8
        {gbk(125) + ".txt", false},          // 254 bytes, 379 as UTF-8
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinLocalName("/d", c.Name, TNameEncoding::Gb18030).has_value(), c.Joined) << c.Name.size();
        EXPECT_EQ(LocalNameTooLong(c.Name, TNameEncoding::Gb18030), !c.Joined) << c.Name.size();
    }
}

TEST(FtpNameCodec, ListingSettlesTheEncodingOnlyOnGb18030Names)
{
    struct Case {
        const char* Why;
        std::vector<std::string> Names;
        bool Gb18030;
    };
    const Case cases[] = {
        {"plain", {"a.txt", "b"}, false},
        {"UTF-8 Chinese", {"\xE4\xB8\xAD\xE6\x96\x87"}, false},
        {"Latin-1 (not GB18030)", {"caf\xE9"}, false},
        {"one GBK name among others", {"a.txt", "\xD6\xD0\xCE\xC4.txt"}, true},
        // GBK names that are also UTF-8 prove nothing alone, but do not
        // stop a folder of GBK names from settling: 目录 and 通知 beside 上传.
        {"GBK twins beside GBK", {"\xC4\xBF\xC2\xBC", "\xCD\xA8\xD6\xAA", "\xC9\xCF\xB4\xAB"}, true},
        {"GBK twins alone", {"\xC4\xBF\xC2\xBC", "\xCD\xA8\xD6\xAA"}, false},
        // One Chinese character looks like two Latin-1 letters (Größe).
        {"one GBK character", {"\xCD\xBC.jpg"}, false},
        // A stray GBK name on a server whose Chinese names are UTF-8.
        {"GBK among UTF-8 Chinese", {"\xD6\xD0\xCE\xC4.txt", "\xE6\x8A\xA5\xE5\x91\x8A.txt"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        ExpectSettles(c.Names, c.Gb18030);
    }
    for (const auto& [bytes, text] : TwentyGbkNames()) {
        SCOPED_TRACE(text);
        ExpectSettles({bytes}, true);
    }
}

// A client logged in on a scripted server that lands in "/home", then
// changes into each folder of `listings` in turn and lists it: the server
// sends each name's bytes as they are in a UNIX-style listing.
struct ListingRig : PassiveRig {
    struct Listing {
        std::string Folder;
        std::vector<std::string> Names;
    };

    explicit ListingRig(const std::vector<Listing>& listings)
    {
        for (std::size_t i = 0; i < listings.size(); ++i) {
            const Listing& listing = listings[i];
            Server.Expect("CWD " + listing.Folder).Reply("250 \"" + listing.Folder + "\" is current");
            if (i == 0)
                Server.Expect("TYPE A").Reply("200 ascii");
            std::string lines;
            for (const std::string& name : listing.Names)
                lines += "-rw-r--r-- 1 u g 5 Jan 01 2024 " + name + "\r\n";
            Server.PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST").Reply("150 here").DataAccept()
                .DataSend(lines).DataClose().Reply("226 listed");
        }
        Script = listings;
        StartLoggedIn([](TSkiff&) {});
    }

    // Changes into the next folder of the script and lists it; the
    // encoding the client reads that folder's names in.
    TNameEncoding ListNext()
    {
        const Listing& listing = Script.at(Listed++);
        EXPECT_TRUE(Client().ChangeDirectory(listing.Folder));
        EXPECT_TRUE(Idle()) << Server.Failures();
        EXPECT_EQ(Client().CurrentDirectory, listing.Folder);
        Client().List();
        EXPECT_TRUE(Idle()) << Server.Failures();
        EXPECT_EQ(Client().Files->Count(), int(listing.Names.size()));
        EXPECT_EQ(Server.Failures(), "");
        return Client().NameEncoding;
    }

private:
    std::vector<Listing> Script;
    std::size_t Listed = 0;
};

// Latin-1 texts whose bytes also read as GB18030 ("Müller" as "M黮ler").
std::vector<std::string> Latin1Names()
{
    std::vector<std::string> names;
    for (const char* text : {"Müller.txt", "Zürich", "François", "Ärger", "naïve", "Señor", "Øresund", "Björk",
                             "Crème", "Überweisung", "Größe"}) {
        const QByteArray bytes = QString::fromUtf8(text).toLatin1();
        names.emplace_back(bytes.constData(), std::size_t(bytes.size()));
        EXPECT_TRUE(IsGb18030Only(names.back())) << text;
    }
    // Four letters in a row also read as two GB18030 characters (ÆØÅæ as 曝沛).
    for (const char* bytes : {"j\xE4\xE4\xE4\xE4r.txt", "\xC6\xD8\xC5\xE6.txt", "a\xE0\xE8\xEC\xF2",
                              "\xE9\xE9\xE9\xE9"}) {
        names.emplace_back(bytes);
        EXPECT_TRUE(IsGb18030Only(names.back())) << bytes;
    }
    return names;
}

// A UTF-8 server that holds a few legacy Latin-1 names stays UTF-8: its
// UTF-8 names keep reading as UTF-8.
TEST(FtpNameCodec, Latin1NamesDoNotSettleGb18030)
{
    const std::vector<std::string> latin1 = Latin1Names();
    for (const std::string& name : latin1) {
        SCOPED_TRACE(name);
        ExpectSettles({name}, false);
    }
    ExpectSettles(latin1, false);
    std::vector<std::string> mixed = latin1;
    mixed.push_back("\xC3\x9C" "bersicht.txt");             // Übersicht.txt
    mixed.push_back("\xE4\xB8\xAD\xE6\x96\x87.txt"); // 中文.txt
    ExpectSettles(mixed, false);

    ListingRig rig({{"/home", mixed}});
    rig.ListNext();
    EXPECT_EQ(ShownName(rig.Client(), "\xC3\x9C" "bersicht.txt").toStdString(), "Übersicht.txt");
}

// Each folder's own listing decides for it; one that tells nothing follows
// the nearest folder above it that told something, then the folder the
// connection landed in, then UTF-8. Paths show and are spelled part by part.
TEST(FtpNameCodec, EachFolderIsReadAsItsOwnListingOrTheNearestFolderAboveItTells)
{
    const std::string gbk = "\xB1\xA8\xB8\xE6.txt"; // 报告.txt
    const std::string utf8 = "说明.txt";
    const std::string lookAlike = "\xC4\xBF\xC2\xBC"; // 目录, also UTF-8
    const TNameEncoding Utf8 = TNameEncoding::Utf8;
    const TNameEncoding Gbk = TNameEncoding::Gb18030;
    // Each folder as it is listed, and the encoding its names read in then.
    struct Row {
        ListingRig::Listing Listing;
        TNameEncoding Encoding;
    };
    const Row first[] = {
        {{"/home", {"a.txt"}}, Utf8},     {{"/gbk", {gbk, "a.txt"}}, Gbk}, {{"/gbk/sub", {lookAlike}}, Gbk},
        {{"/utf", {utf8, gbk}}, Utf8},    {{"/utf/old", {gbk}}, Gbk},      {{"/utf/new", {}}, Utf8},
        {{"/other", {"a.txt"}}, Utf8},
    };
    // The landing folder speaks for folders nothing above tells about; a
    // listing that tells nothing forgets what the folder told before.
    const Row then[] = {
        {{"/home", {gbk}}, Gbk},    {{"/other", {"a.txt"}}, Gbk}, {{"/utf/new", {}}, Utf8},
        {{"/utf", {"a.txt"}}, Gbk}, {{"/utf/new", {}}, Gbk},
    };
    std::vector<ListingRig::Listing> script;
    for (const auto& row : first)
        script.push_back(row.Listing);
    for (const auto& row : then)
        script.push_back(row.Listing);
    ListingRig rig(script);
    const TSkiff& client = rig.Client();
    for (const auto& row : first)
        EXPECT_EQ(rig.ListNext(), row.Encoding) << row.Listing.Folder;

    // Shown and spelled part by part, each in the encoding of its folder.
    EXPECT_EQ(ShownPath(client, "/gbk/sub/" + lookAlike), QStringLiteral("/gbk/sub/目录"));
    EXPECT_EQ(ShownPath(client, "/utf/old/" + gbk), QStringLiteral("/utf/old/报告.txt"));
    EXPECT_EQ(ShownPath(client, "/utf/" + gbk + "/"), QStringLiteral("/utf/报告.txt/"));
    EXPECT_EQ(ServerPath(client, QStringLiteral("/utf/old/新.txt")), "/utf/old/\xD0\xC2.txt");
    EXPECT_EQ(ServerPath(client, QStringLiteral("/utf/新/新.txt")), "/utf/新/新.txt");
    EXPECT_EQ(ServerPath(client, QStringLiteral("/gbk/新")), "/gbk/\xD0\xC2");
    EXPECT_EQ(ShownServerLine(client, "150 Opening /utf/old/" + gbk + " (6 bytes)."),
              QStringLiteral("150 Opening /utf/old/报告.txt (6 bytes)."));

    for (const auto& row : then)
        EXPECT_EQ(rig.ListNext(), row.Encoding) << row.Listing.Folder;
}

// A path is made absolute and normal against the current folder before
// its folders are looked up; where nothing above a folder told, the bytes of
// its own path tell (a part that is GBK and not UTF-8 tells GB18030).
TEST(FtpNameCodec, PathsAreMadeWholeBeforeTheirFoldersAreLookedUp)
{
    const struct {
        const char* Base;
        const char* Path;
        const char* Normal;
    } paths[] = {
        {"/cur", "a/b", "/cur/a/b"},  {"/cur", "./a//b/", "/cur/a/b"}, {"/cur/sub", "../x", "/cur/x"},
        {"/cur", "/a//b/./c/", "/a/b/c"}, {"/a/b", "../../../..", "/"}, {"/cur", "", "/cur"},
        {"", "a", "/a"},              {"/", "..", "/"},
    };
    for (const auto& p : paths)
        EXPECT_EQ(NormalRemotePath(p.Base, p.Path), p.Normal) << p.Base << " + " << p.Path;

    const std::string gbk = "\xB1\xA8\xB8\xE6.txt"; // 报告.txt
    const std::string emptyGbk = "\xBF\xD5\xD2\xD2";  // 空乙
    ListingRig rig({{"/u/gbk", {gbk}}, {"/u", {"说明.txt"}}});
    rig.ListNext();
    rig.ListNext();
    const TSkiff& client = rig.Client();
    const TNameEncoding Utf8 = TNameEncoding::Utf8;
    const TNameEncoding Gbk = TNameEncoding::Gb18030;
    const struct {
        std::string Folder;
        TNameEncoding Encoding;
    } folders[] = {
        {"gbk", Gbk},          {"./gbk/", Gbk},        {"/u//gbk", Gbk},        {"../u/gbk/sub", Gbk},
        {"/u/gbk/../x", Utf8}, {"gbk/..", Utf8},       {"/x/" + emptyGbk, Gbk}, {"/x/" + emptyGbk + "/sub", Gbk},
        {"/x/资料", Utf8},     {"/x/\xC4\xBF\xC2\xBC", Utf8}, // 目录 is also UTF-8: it tells nothing
    };
    for (const auto& f : folders)
        EXPECT_EQ(FolderNameEncoding(client, f.Folder), f.Encoding) << f.Folder;
    EXPECT_EQ(EntryNameEncoding(client, "/u/gbk/../" + gbk), Utf8);
    EXPECT_EQ(ShownPath(client, "/u/gbk/\xC4\xBF\xC2\xBC"), QStringLiteral("/u/gbk/目录"));
    EXPECT_EQ(ShownPath(client, "/u/gbk/../\xC4\xBF\xC2\xBC"), QStringLiteral("/u/gbk/../Ŀ¼"));
    EXPECT_EQ(ServerPath(client, QStringLiteral("./gbk//新")), "./gbk//\xD0\xC2");
}

TEST(FtpNameCodec, ANewConnectionLearnsItsEncodingAfresh)
{
    TSkiff client;
    client.NameEncoding = TNameEncoding::Gb18030;
    client.SetServer(""); // ends at once, unable to connect
    client.Connect();
    EXPECT_EQ(client.NameEncoding, TNameEncoding::Utf8);
}

TEST(FtpNameCodec, NewNamesAreSpelledInTheConnectionsEncoding)
{
    struct Case {
        TNameEncoding Encoding;
        QString Typed;
        std::string LocalBytes;
        std::string Sent;
        std::string SentForLocal;
    };
    const Case cases[] = {
        {TNameEncoding::Utf8, QStringLiteral("新名字"), "\xE6\x96\xB0\xE5\x90\x8D\xE5\xAD\x97",
         "\xE6\x96\xB0\xE5\x90\x8D\xE5\xAD\x97", "\xE6\x96\xB0\xE5\x90\x8D\xE5\xAD\x97"},
        {TNameEncoding::Gb18030, QStringLiteral("新名字"), "\xE6\x96\xB0\xE5\x90\x8D\xE5\xAD\x97",
         "\xD0\xC2\xC3\xFB\xD7\xD6", "\xD0\xC2\xC3\xFB\xD7\xD6"},
        // A local GBK name goes as it is to either kind of server.
        {TNameEncoding::Utf8, QStringLiteral("a.txt"), "\xD0\xC2\xC3\xFB\xD7\xD6", "a.txt", "\xD0\xC2\xC3\xFB\xD7\xD6"},
        {TNameEncoding::Gb18030, QStringLiteral("a.txt"), "\xD0\xC2\xC3\xFB\xD7\xD6", "a.txt",
         "\xD0\xC2\xC3\xFB\xD7\xD6"},
        {TNameEncoding::Gb18030, QStringLiteral("café"), "caf\xE9", "caf\xA8\xA6", "caf\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TSkiff client;
        client.NameEncoding = c.Encoding;
        EXPECT_EQ(ServerName(client, c.Typed), c.Sent);
        EXPECT_EQ(ServerNameOfLocal(client, c.LocalBytes), c.SentForLocal);
    }
}

} // namespace
} // namespace lb::test
