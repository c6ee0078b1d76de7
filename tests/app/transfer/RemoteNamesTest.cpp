// Names a server keeps as GBK, UTF-8 or Latin-1 bytes: each entry is reached
// by the bytes the server listed, lands on disk under the text it reads as,
// and a name sent back is spelled the way that server spells names.
#include "TransferRig.h"

#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/RemoteDelete.h"
#include "engine/FtpNameCodec.h"
#include "support/ByteNames.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace lb::test {
namespace {

struct NameCase {
    ByteName Name;
    // What the server holds after the downloaded file was uploaded again.
    std::string SentBack;
};

std::vector<NameCase> NameCases()
{
    std::vector<NameCase> cases;
    for (const ByteName& name : SampleNames())
        // A Latin-1 name does not tell the server's encoding: the local
        // UTF-8 name goes back as UTF-8. GBK and UTF-8 go back as listed.
        cases.push_back({name, name.Kind == std::string("Latin-1") ? name.Utf8 : name.Bytes});
    return cases;
}

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.Name.Kind; }

// Byte names are removed here: the temporary folders' own clean-up cannot.
class ByteNameRigTest : public RigTest {
protected:
    void TearDown() override
    {
        if (Rig.Server)
            ClearFolderAt(Rig.Server->UploadDir());
        ClearFolderAt(Local);
    }
};

class RemoteNames : public ByteNameRigTest, public ::testing::WithParamInterface<NameCase> {
protected:
    std::string Upload(const std::string& relative) const { return Rig.Server->UploadDir() + "/" + relative; }
};

TEST_P(RemoteNames, ListedDownloadedDeletedAndSentBackByTheirBytes)
{
    const ByteName& name = GetParam().Name;
    ASSERT_TRUE(MakeFolderAt(Upload("f")));
    ASSERT_TRUE(WriteBytesAt(Upload("f/" + name.Bytes), "file " + name.Utf8));
    ASSERT_TRUE(MakeFolderAt(Upload("d")));
    ASSERT_TRUE(MakeFolderAt(Upload("d/" + name.Bytes)));
    ASSERT_TRUE(WriteBytesAt(Upload("d/" + name.Bytes + "/inner.txt"), "inner"));

    ShowRemote("/upload/f");
    ASSERT_EQ(Rig.Client.Files->Count(), 1);
    EXPECT_EQ(Rig.Client.Files->Field(0, TSkiffFileInfoList::colName), name.Bytes);

    // A file: RETR with the listed bytes, the local file named by its text.
    DownloadSelection(Rig.Context, {}, {name.Bytes}, Local + "/files");
    EXPECT_TRUE(Rig.Sent("RETR /upload/f/" + name.Bytes));
    EXPECT_EQ(ByteTreeAt(Local + "/files"), (std::map<std::string, std::string>{{name.Utf8, "file " + name.Utf8}}));

    // Uploaded again into a new folder below the listed one, which follows
    // it: the server holds the name it listed.
    ASSERT_TRUE(MakeFolderAt(Upload("f/back")));
    UploadSelection(Rig.Context, {}, {Local + "/files/" + name.Utf8}, "/upload/f/back");
    EXPECT_EQ(ByteTreeAt(Upload("f/back")), (std::map<std::string, std::string>{{GetParam().SentBack, "file " + name.Utf8}}));

    // DELE with the listed bytes.
    ShowRemote("/upload/f");
    DeleteRemoteItems(Rig.Context, {}, {name.Bytes});
    EXPECT_TRUE(Rig.Sent("DELE /upload/f/" + name.Bytes)) << ::testing::PrintToString(Rig.Commands);
    EXPECT_EQ(NamesAt(Upload("f")), std::vector<std::string>{"back"});

    // A folder: entered by its absolute path in the listed bytes.
    ShowRemote("/upload/d");
    DownloadSelection(Rig.Context, {name.Bytes}, {}, Local + "/folders");
    EXPECT_TRUE(Rig.Sent("CWD /upload/d/" + name.Bytes));
    EXPECT_EQ(ByteTreeAt(Local + "/folders"),
              (std::map<std::string, std::string>{{name.Utf8 + "/", ""}, {name.Utf8 + "/inner.txt", "inner"}}));
    EXPECT_TRUE(Rig.Questions.empty());
    EXPECT_EQ(Rig.StatusTexts.back(), "完成");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RemoteNames, ::testing::ValuesIn(NameCases()),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.Name.Kind == std::string("UTF-8") ? "Utf8"
                                                : info.param.Name.Kind == std::string("GBK") ? "Gbk"
                                                                                              : "Latin1");
                         });

using TwentyNames = ByteNameRigTest;

// Ten of these names read as the same replacement characters when taken
// for UTF-8; each must keep its own local file, without a question.
TEST_F(TwentyNames, AFolderOfGbkNamesComesDownAsTwentyDistinctFiles)
{
    const std::string folder = Rig.Server->UploadDir() + "/\xB1\xB8\xB7\xDD"; // 备份
    ASSERT_TRUE(MakeFolderAt(folder));
    std::map<std::string, std::string> expected{{"备份/", ""}};
    for (const auto& [bytes, text] : TwentyGbkNames()) {
        ASSERT_TRUE(WriteBytesAt(folder + "/" + bytes, "content of " + text));
        expected["备份/" + text] = "content of " + text;
    }
    ShowRemote("/upload");

    DownloadSelection(Rig.Context, {"\xB1\xB8\xB7\xDD"}, {}, Local);

    EXPECT_EQ(ByteTreeAt(Local), expected);
    EXPECT_TRUE(Rig.Questions.empty());
    EXPECT_EQ(Rig.StatusTexts, std::vector<std::string>{"完成"});
    EXPECT_EQ(Rig.Client.NameEncoding, TNameEncoding::Gb18030);
}

using SettledNames = ByteNameRigTest;

// A UTF-8 server with legacy Latin-1 names ("Müller" also reads as the
// GB18030 "M黮ler") stays UTF-8: its UTF-8 names show as themselves and a
// local UTF-8 name arrives with its own bytes.
TEST_F(SettledNames, Latin1NamesBesideUtf8NamesKeepTheConnectionUtf8)
{
    const std::string folder = Rig.Server->UploadDir() + "/mixed";
    ASSERT_TRUE(MakeFolderAt(folder));
    for (const char* latin1 : {"M\xFCller.txt", "Z\xFCrich.txt", "Fran\xE7ois.txt", "\xC4rger-alt.txt", "Gr\xF6\xDF" "e.txt"})
        ASSERT_TRUE(WriteBytesAt(folder + "/" + latin1, "latin-1"));
    ASSERT_TRUE(WriteBytesAt(folder + "/\xC3\x9C" "bersicht.txt", "utf-8"));
    ASSERT_TRUE(WriteBytesAt(Local + "/\xC3\x84rger.txt", "upload")); // Ärger.txt
    ShowRemote("/upload/mixed");
    EXPECT_EQ(Rig.Client.NameEncoding, TNameEncoding::Utf8);
    EXPECT_EQ(ShownName(Rig.Client, "\xC3\x9C" "bersicht.txt").toStdString(), "Übersicht.txt");

    UploadSelection(Rig.Context, {}, {Local + "/\xC3\x84rger.txt"}, "/upload/mixed");

    EXPECT_EQ(ReadBytesAt(folder + "/\xC3\x84rger.txt"), "upload");
    EXPECT_EQ(NamesAt(folder).size(), 7u);
    EXPECT_EQ(Rig.StatusTexts.back(), "完成");
}

// On a connection settled on GBK a local name goes up under the reading the
// connection gives the server's names: GBK bytes that are also UTF-8 (通知,
// 目录) stay as they are; Chinese written in UTF-8 becomes GBK.
TEST_F(SettledNames, AFolderUploadKeepsGbkLocalNamesAndConvertsUtf8Chinese)
{
    ASSERT_TRUE(MakeFolderAt(Rig.Server->UploadDir() + "/\xB1\xB8\xB7\xDD")); // 备份
    ShowRemote("/upload");
    ASSERT_EQ(Rig.Client.NameEncoding, TNameEncoding::Gb18030);
    const std::string docs = Local + "/docs";
    ASSERT_TRUE(MakeFolderAt(docs));
    ASSERT_TRUE(WriteBytesAt(docs + "/\xCD\xA8\xD6\xAA.txt", "notice"));             // 通知.txt, GBK
    ASSERT_TRUE(MakeFolderAt(docs + "/\xC4\xBF\xC2\xBC"));                          // 目录, GBK
    ASSERT_TRUE(WriteBytesAt(docs + "/\xC4\xBF\xC2\xBC/inner.txt", "inner"));
    ASSERT_TRUE(WriteBytesAt(docs + "/\xE4\xB8\xAD\xE6\x96\x87.txt", "utf-8")); // 中文.txt, UTF-8

    UploadSelection(Rig.Context, {docs}, {}, "/upload");

    EXPECT_EQ(ByteTreeAt(Rig.Server->UploadDir() + "/docs"), (std::map<std::string, std::string>{
                                                                  {"\xCD\xA8\xD6\xAA.txt", "notice"},
                                                                  {"\xC4\xBF\xC2\xBC/", ""},
                                                                  {"\xC4\xBF\xC2\xBC/inner.txt", "inner"},
                                                                  {"\xD6\xD0\xCE\xC4.txt", "utf-8"},
                                                              }));
    EXPECT_EQ(Rig.StatusTexts.back(), "完成");
}

} // namespace
} // namespace lb::test
