// The folder a connection starts in, on a server whose names are GBK bytes:
// a site's remote folder, a pasted address's path and a path typed in the
// remote folder field are text, and the pane must end in the folder the
// server holds under that text, wherever its Chinese parts sit. A start
// folder that cannot be entered is told in the log.
#include "ConnectScripts.h"
#include "PaneTestSupport.h"

#include "support/ByteNames.h"

#include <QCheckBox>

namespace lb {
namespace {

using namespace test;

const std::string Report = "/\xB1\xA8\xB8\xE6"; // /报告 in GBK
const std::string Ziliao = "\xD7\xCA\xC1\xCF\xB6\xFE";       // 资料二 in GBK
const std::string Kong = "\xBF\xD5\xC4\xBF\xC2\xBC\xB6\xFE"; // 空目录二 in GBK
// Below ASCII folders, and in a UTF-8 folder: each holds the file named.
const std::string Deep = "/data/" + Ziliao + "/" + Kong;
const std::string Third = "/a/b/" + Ziliao;
const std::string Mixed = "/mixed/资料/" + Kong;

class StartFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = VsftpdServer::Start(&why);
        LB_REQUIRE_SERVER(Server, why);
        ASSERT_TRUE(MakeFolderAt(Server->Root() + Report));
        ASSERT_TRUE(WriteBytesAt(Server->Root() + Report + "/inside.txt", "x"));
        Windows = StartWindow();
        F = Windows.MainForm.get();
    }
    void TearDown() override
    {
        SetExecModalScript({});
        Windows = {};
        // The temporary folder's own clean-up cannot remove byte names.
        if (Server)
            ClearFolderAt(Server->Root());
    }

    // Connects from a new anonymous site whose remote folder is `folder`, or
    // to a pasted address whose path it is.
    void Connect(bool fromSite, const QString& folder) { Connect(fromSite, folder, Server->Port()); }
    void Connect(bool fromSite, const QString& folder, uint16_t port)
    {
        if (fromSite) {
            ScriptNewSite([&](TSiteForm& form) {
                form.SiteServerName->setText(QStringLiteral("127.0.0.1"));
                form.SitePort->setText(QString::number(port));
                form.AnonymityLogon->setChecked(true);
                form.RemotePath->setText(folder);
            });
            PressInWindow(*F, Qt::Key_F4);
        } else {
            ScriptPaste(QStringLiteral("ftp://127.0.0.1:%1%2").arg(port).arg(folder));
            PressInWindow(*F, Qt::Key_P, Qt::ControlModifier);
        }
    }

    std::unique_ptr<VsftpdServer> Server;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
};

TEST_F(StartFolderTest, AChineseStartFolderIsEnteredInTheServersEncoding)
{
    const struct {
        const char* Name;
        bool FromSite;
        QString Folder;
    } cases[] = {
        {"site", true, QStringLiteral("/报告")},
        {"pasted address", false, QStringLiteral("/报告/")},
        {"pasted address in escapes", false, QStringLiteral("/%E6%8A%A5%E5%91%8A")},
    };
    for (const auto& c : cases) {
        Connect(c.FromSite, c.Folder);
        ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == Report; }, kServerMs))
            << c.Name << ": in " << F->Skiff1->CurrentDirectory << "\n" << LogText(*F).toStdString();
        EXPECT_TRUE(WaitForRemote(*F, "inside.txt")) << c.Name;
        EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), QStringLiteral("/报告")) << c.Name;
        EXPECT_FALSE(LogText(*F).contains(QStringLiteral("起始目录"))) << c.Name;
        F->DisconnectClick();
        ASSERT_TRUE(WaitFor([&] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kServerMs)) << c.Name;
    }
}

// A server whose top folder holds ASCII names only, so that its listing
// tells nothing: the Chinese part below an ASCII folder, at depth 2 and 3,
// in a UTF-8 folder, behind "." and ".." parts, or relative. The UTF-8
// spelling is refused and the folder is found part by part, from a site, a
// pasted address or the remote folder field.
TEST_F(StartFolderTest, AFolderWhoseGbkPartsLieBelowAsciiFoldersIsFoundPartByPart)
{
    std::string why;
    std::unique_ptr<VsftpdServer> plain = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(plain, why);
    const struct TClear {
        std::string Root;
        ~TClear() { ClearFolderAt(Root); }
    } clear{plain->Root()};
    for (const std::string& folder : {Deep, Third, Mixed}) {
        for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
            MakeFolderAt(plain->Root() + folder.substr(0, slash));
        ASSERT_TRUE(MakeFolderAt(plain->Root() + folder));
        ASSERT_TRUE(WriteBytesAt(plain->Root() + folder + "/inside" + std::to_string(folder.size()) + ".txt", "x"));
    }
    enum class TFrom { Site, Paste, Field };
    const struct {
        const char* Name;
        TFrom From;
        QString Folder;
        std::string Reached;
        QString Shown;
    } cases[] = {
        {"site, below an ASCII folder", TFrom::Site, QStringLiteral("/data/资料二/空目录二"), Deep, QStringLiteral("/data/资料二/空目录二")},
        {"pasted, below an ASCII folder", TFrom::Paste, QStringLiteral("/data/资料二/空目录二"), Deep, QStringLiteral("/data/资料二/空目录二")},
        {"pasted in escapes", TFrom::Paste, QStringLiteral("/data/%E8%B5%84%E6%96%99%E4%BA%8C/%E7%A9%BA%E7%9B%AE%E5%BD%95%E4%BA%8C"), Deep,
         QStringLiteral("/data/资料二/空目录二")},
        {"typed in the field", TFrom::Field, QStringLiteral("/data/资料二/空目录二"), Deep, QStringLiteral("/data/资料二/空目录二")},
        {"site, depth 3", TFrom::Site, QStringLiteral("/a/b/资料二"), Third, QStringLiteral("/a/b/资料二")},
        {"typed, depth 3", TFrom::Field, QStringLiteral("/a/b/资料二"), Third, QStringLiteral("/a/b/资料二")},
        {"site, GBK inside a UTF-8 folder", TFrom::Site, QStringLiteral("/mixed/资料/空目录二"), Mixed,
         QStringLiteral("/mixed/资料/空目录二")},
        {"pasted, dots and doubled slashes", TFrom::Paste, QStringLiteral("/data//资料二/../资料二/./空目录二"), Deep,
         QStringLiteral("/data/资料二/空目录二")},
        {"site, relative", TFrom::Site, QStringLiteral("data/资料二/空目录二"), Deep, QStringLiteral("/data/资料二/空目录二")},
        {"typed, relative", TFrom::Field, QStringLiteral("data/资料二/空目录二"), Deep, QStringLiteral("/data/资料二/空目录二")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.From == TFrom::Field) {
            ASSERT_TRUE(ConnectTo(*F, plain->Port()));
            ASSERT_TRUE(TypeRemoteFolder(*F, c.Folder));
        } else {
            Connect(c.From == TFrom::Site, c.Folder, plain->Port());
        }
        ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == c.Reached; }, kServerMs))
            << "in " << F->Skiff1->CurrentDirectory << "\n" << LogText(*F).toStdString();
        EXPECT_TRUE(WaitForRemote(*F, "inside" + std::to_string(c.Reached.size()) + ".txt"));
        EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), c.Shown);
        EXPECT_FALSE(LogText(*F).contains(QStringLiteral("起始目录"))) << LogText(*F).toStdString();
        F->DisconnectClick();
        ASSERT_TRUE(WaitFor([&] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kServerMs));
        F->SkiffMessenger1->Clear();
    }
}

// A start folder led by a byte-order mark is another folder than the one
// without it: the second try, in GB18030, keeps the mark.
TEST_F(StartFolderTest, AStartFolderLedByAByteOrderMarkKeepsItOnTheSecondTry)
{
    const std::string marked = "/\x84\x31\x95\x33\xB1\xA8\xB8\xE6"; // /<BOM>报告 in GB18030
    ASSERT_TRUE(MakeFolderAt(Server->Root() + marked));
    ASSERT_TRUE(WriteBytesAt(Server->Root() + marked + "/marked.txt", "m"));

    Connect(true, QStringLiteral(u"\uFEFF报告"));
    ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory != "/"; }, kServerMs))
        << LogText(*F).toStdString();
    EXPECT_EQ(F->Skiff1->CurrentDirectory, marked);
    EXPECT_TRUE(WaitForRemote(*F, "marked.txt"));
    EXPECT_FALSE(LogText(*F).contains(QStringLiteral("起始目录")));
}

TEST_F(StartFolderTest, AStartFolderThatCannotBeEnteredIsToldInTheInterfacesScript)
{
    const struct {
        const char* Name;
        bool FromSite;
        bool Simplified;
        QString Folder;
        QString Told;
    } cases[] = {
        {"site, simplified", true, true, QStringLiteral("/不存在"), QStringLiteral("无法进入起始目录 /不存在")},
        {"pasted, traditional", false, false, QStringLiteral("/不存在"), QStringLiteral("無法進入起始目錄 /不存在")},
        {"ASCII folder", true, true, QStringLiteral("/missing"), QStringLiteral("无法进入起始目录 /missing")},
    };
    for (const auto& c : cases) {
        F->SetInterfaceLanguage(c.Simplified);
        Connect(c.FromSite, c.Folder);
        ASSERT_TRUE(WaitFor([&] { return LogText(*F).contains(c.Told); }, kServerMs)) << c.Name << "\n" << LogText(*F).toStdString();
        ASSERT_TRUE(WaitFor([&] { return Settled(*F); }, kServerMs)) << c.Name;
        // The pane stays where the login landed, with that folder listed.
        EXPECT_EQ(F->Skiff1->CurrentDirectory, "/") << c.Name;
        EXPECT_TRUE(WaitForRemote(*F, Report.substr(1))) << c.Name;
        EXPECT_EQ(LogText(*F).count(c.Told), 1) << c.Name;
        F->DisconnectClick();
        ASSERT_TRUE(WaitFor([&] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kServerMs)) << c.Name;
        F->SkiffMessenger1->Clear();
    }
}

} // namespace
} // namespace lb
