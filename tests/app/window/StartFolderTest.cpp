// The folder a connection starts in, on a server whose names are GBK bytes:
// a site's remote folder and a pasted address's path are typed as text, and
// the pane must end in the folder the server holds under that text. A start
// folder that cannot be entered is told in the log.
#include "ConnectScripts.h"
#include "PaneTestSupport.h"

#include "support/ByteNames.h"

#include <QCheckBox>

namespace lb {
namespace {

using namespace test;

const std::string Report = "/\xB1\xA8\xB8\xE6"; // /报告 in GBK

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
    void Connect(bool fromSite, const QString& folder)
    {
        if (fromSite) {
            ScriptNewSite([&](TSiteForm& form) {
                form.SiteServerName->setText(QStringLiteral("127.0.0.1"));
                form.SitePort->setText(QString::number(Server->Port()));
                form.AnonymityLogon->setChecked(true);
                form.RemotePath->setText(folder);
            });
            PressInWindow(*F, Qt::Key_F4);
        } else {
            ScriptPaste(QStringLiteral("ftp://127.0.0.1:%1%2").arg(Server->Port()).arg(folder));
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
