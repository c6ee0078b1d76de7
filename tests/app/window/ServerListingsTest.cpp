// Listings that do not show a whole folder, from the program's own window
// against servers that produce them: a passing failure of the listing with
// dot names, proftpd reading "-a" as the name of an entry, and pure-ftpd
// cutting a long listing short. Nothing the run did not fetch passes for
// done, and a name a cut listing leaves out is asked about before it is
// replaced.
#include "PaneTestSupport.h"

#include "app/dialogs/OverOpear.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace lb {
namespace {

using test::WaitFor;

constexpr int kRunMs = 60000;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ServerListingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetMessageBoxScript(nullptr);
        SetExecModalScript(nullptr);
    }

    // The main window on a fresh local folder, connected to the server at
    // `port` (anonymously without a user); message boxes are kept and OK'd.
    void OpenWindowOn(uint16_t port, const QString& user = QString(), const QString& password = QString())
    {
        Windows = test::StartWindow();
        F = Windows.MainForm.get();
        Boxes.clear();
        SetMessageBoxScript([this](const QString& text, const QString&, TMsgType, TMsgButtons) {
            Boxes.push_back(text);
            return IDOK;
        });
        // A question nobody expected keeps what is there.
        SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
        Local = std::make_unique<QTemporaryDir>();
        F->JamShellList1->SetPath(Local->path());
        ASSERT_TRUE(test::ConnectTo(*F, port, user, password));
    }
    bool Idle() { return WaitFor([this] { return test::Settled(*F); }, kRunMs); }
    void EnterRemote(const QString& folder) { ASSERT_TRUE(test::TypeRemoteFolder(*F, folder)); }
    // The rows named selected in the remote list, `key` pressed on it, and
    // the run waited for.
    void PressOnRemote(const std::vector<std::string>& names, int key, Qt::KeyboardModifiers modifiers)
    {
        ASSERT_TRUE(test::WaitForRemote(*F, names.front()));
        test::SelectRemote(*F, names);
        test::PressKey(F->SkiffListView1->ActiveView(), key, modifiers);
        ASSERT_TRUE(Idle());
    }
    void Download(const std::string& name) { PressOnRemote({name}, Qt::Key_T, Qt::ControlModifier); }
    void Delete(const std::string& name) { PressOnRemote({name}, Qt::Key_Delete, Qt::NoModifier); }
    QString Status() const { return F->StatusPanel->text(); }
    QByteArray LocalBytes(const std::string& relative) const
    {
        return ReadAll(Local->filePath(QString::fromStdString(relative)));
    }

    TStartupWindows Windows;
    TMainForm* F = nullptr;
    std::unique_ptr<QTemporaryDir> Local;
    std::vector<QString> Boxes;
};

// A server that hides dot names from a plain LIST answers the first listing
// with dot names with a passing failure. That folder fails and the run says
// so; the option is not given up: the next Ctrl+T brings the site whole. A
// 421 is the server ending the session: the run tells the lost connection,
// and after a new connection the option still holds.
TEST_F(ServerListingsTest, APassingFailureOfTheListingWithDotNamesFailsThatFolderAlone)
{
    const std::map<std::string, std::string> site = {
        {"site/index.html", "<html></html>"},
        {"site/.htaccess", "Options -Indexes\n"},
        {"site/conf/.env", "KEY=1\n"},
    };
    const struct {
        const char* Reply;
        bool Ends;
    } cases[] = {
        {"421 Too many connections, try later.", true},
        {"425 Can't open data connection.", false},
        {"450 Requested file action not taken.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply);
        std::string why;
        test::PyFtpdServer::TManners manners;
        manners.FirstReplies = {{"LIST -a", c.Reply}};
        manners.HideDotNames = true;
        const auto server = test::PyFtpdServer::Start("tester", "pw", &why, manners);
        LB_REQUIRE_SERVER(server, why);
        for (const auto& [path, bytes] : site)
            ASSERT_TRUE(server->AddFile(path, bytes));
        OpenWindowOn(server->Port(), "tester", "pw");

        if (c.Ends) {
            test::SelectRemote(*F, {"site"});
            test::PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
            ASSERT_TRUE(WaitFor([this] { return !F->RunState.Running() && !F->Skiff1->Busy; }, kRunMs));
            EXPECT_FALSE(F->Skiff1->Connected);
            EXPECT_EQ(Status(), "连接已断开，传送未完成");
            ASSERT_TRUE(test::ConnectTo(*F, server->Port(), "tester", "pw"));
        } else {
            Download("site");
            EXPECT_NE(Status(), "完成");
        }
        EXPECT_TRUE(test::LogText(*F).contains(QString::fromLatin1(c.Reply).left(3))) << test::LogText(*F).toStdString();
        EXPECT_FALSE(QFileInfo::exists(Local->filePath("site/index.html")));

        Download("site");
        EXPECT_EQ(Status(), "完成");
        for (const auto& [path, bytes] : site)
            EXPECT_EQ(LocalBytes(path), QByteArray::fromStdString(bytes)) << path;
    }
}

// proftpd reads "LIST -a" in a folder holding an entry named "-a" as the
// listing of that entry: a file's line, or a folder's contents. A folder
// download brings every file of such a folder, its dot file included, and a
// folder delete removes it whole.
TEST_F(ServerListingsTest, AFolderHoldingAnEntryNamedLikeTheOptionIsWalkedWhole)
{
    struct Case {
        const char* What;
        std::map<std::string, std::string> Files;
    };
    std::map<std::string, std::string> nine = {{"dir/-a", "option"}, {"dir/.hidden", "dot"}};
    for (int i = 1; i <= 9; ++i)
        nine["dir/f" + std::to_string(i) + ".txt"] = "file " + std::to_string(i);
    const Case cases[] = {
        {"a file named -a beside nine others", nine},
        {"a folder named -a", {{"dir/-a/inner.txt", "inner"}, {"dir/top.txt", "top"}, {"dir/.top", "dot"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string why;
        const auto server = test::ProftpdServer::Start(&why);
        LB_REQUIRE_SERVER(server, why);
        for (const auto& [path, bytes] : c.Files)
            ASSERT_TRUE(server->AddFile(path, bytes));
        // The anonymous session may delete in every folder.
        for (const std::string folder : {"", "/dir", "/dir/-a"})
            ::chmod((server->Root() + folder).c_str(), 0777);
        OpenWindowOn(server->Port());

        Download("dir");
        EXPECT_EQ(Status(), "完成");
        for (const auto& [path, bytes] : c.Files)
            EXPECT_EQ(LocalBytes(path), QByteArray::fromStdString(bytes)) << path;

        Boxes.clear();
        Delete("dir");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(server->Root() + "/dir"))) << test::LogText(*F).toStdString();
        EXPECT_EQ(Boxes.size(), 1u) << Boxes.back().toStdString(); // the question only
    }
}

// The listing of a folder of 10,054 files, which pure-ftpd cuts at its
// default 10,000 entries, leaves a file out. The log says the listing was
// cut, and an upload over the file left out asks first, as over a hidden
// name: 取消 keeps the server's file, 覆盖 replaces it.
TEST_F(ServerListingsTest, AnUploadOverANameACutListingLeftOutAsksFirst)
{
    std::string why;
    const auto server = test::PureFtpdServer::Start(&why);
    LB_REQUIRE_SERVER(server, why);
    const QString big = QString::fromStdString(server->Root() + "/big");
    ASSERT_TRUE(QDir().mkpath(big));
    ASSERT_EQ(::chmod(big.toLocal8Bit().constData(), 0777), 0);
    for (int i = 1; i <= 10054; ++i) {
        QFile file(big + QString::asprintf("/f%05d.txt", i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString kept = big + "/f10054.txt";
    const QByteArray serverBytes(23, 's'), localBytes(46, 'l');
    OpenWindowOn(server->Port(), test::PureFtpdServer::kUser, test::PureFtpdServer::kPassword);
    EnterRemote("/big");
    ASSERT_EQ(test::RemoteNames(*F).count("f10054.txt"), 0u) << "the listing was not cut";
    EXPECT_TRUE(test::LogText(*F).contains("服务器截断了 /big 的文件列表")) << test::LogText(*F).toStdString();
    QFile local(Local->filePath("f10054.txt"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(localBytes);
    local.close();

    struct Case {
        const char* What;
        QPushButton* TOverDialog::*Button;
        QByteArray After;
    } const cases[] = {
        {"取消", &TOverDialog::CancelButton, serverBytes},
        {"覆盖", &TOverDialog::OverButton, localBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QFile onServer(kept);
        ASSERT_TRUE(onServer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        onServer.write(serverBytes);
        onServer.close();
        ASSERT_TRUE(onServer.setPermissions(onServer.permissions() | QFile::WriteOther));
        std::vector<QString> asked;
        SetExecModalScript([&asked, &c](QDialog& dialog) {
            if (auto* over = qobject_cast<TOverDialog*>(&dialog)) {
                asked.push_back(over->MsgText->text());
                (over->*c.Button)->click();
            }
            return dialog.result();
        });
        F->JamShellList1->RefreshItems();
        ASSERT_TRUE(WaitFor([this] { return F->JamShellList1->FindItem("f10054.txt") >= 0; }));
        test::SelectLocal(*F, {"f10054.txt"});
        test::PressKey(F->JamShellList1, Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(Idle());
        ASSERT_EQ(asked.size(), 1u) << test::LogText(*F).right(3000).toStdString();
        EXPECT_TRUE(asked[0].contains("f10054.txt")) << asked[0].toStdString();
        EXPECT_EQ(ReadAll(kept), c.After);
    }
}

// A server set to cut each listing at 20 entries holds 25 files in a
// folder: a folder download brings what was listed, fails that folder's
// row and says why; a folder delete leaves the folder and says so, here in
// the traditional script.
TEST_F(ServerListingsTest, AWalkThroughACutFolderFailsAndSaysWhy)
{
    std::string why;
    const auto server = test::PureFtpdServer::Start(&why, 20);
    LB_REQUIRE_SERVER(server, why);
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(server->AddFile(QString::asprintf("many/f%02d.txt", i).toStdString(), "x"));
    for (const std::string folder : {"", "/many"})
        ASSERT_EQ(::chmod((server->Root() + folder).c_str(), 0777), 0);
    for (int i = 1; i <= 25; ++i)
        ::chmod(QString::asprintf("%s/many/f%02d.txt", server->Root().c_str(), i).toLocal8Bit().constData(), 0666);
    OpenWindowOn(server->Port(), test::PureFtpdServer::kUser, test::PureFtpdServer::kPassword);

    Download("many");
    EXPECT_NE(Status(), "完成");
    EXPECT_TRUE(test::LogText(*F).contains("服务器截断了 /many 的文件列表")) << test::LogText(*F).toStdString();
    // The 20 entries include "." and "..".
    EXPECT_EQ(QDir(Local->filePath("many")).entryList(QDir::Files).size(), 18);

    ASSERT_TRUE(test::ChooseFromMenuBar(*F, "mmiOption", "mmiMuiltLanguage"));
    Boxes.clear();
    Delete("many");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(server->Root() + "/many")));
    EXPECT_TRUE(test::LogText(*F).contains("服務器截斷了 /many 的文件列表")) << test::LogText(*F).toStdString();
    ASSERT_EQ(Boxes.size(), 2u) << Boxes[0].toStdString() << Boxes.back().toStdString(); // the question, then what remains
    EXPECT_EQ(Boxes[1], QString::fromUtf8("刪除未完成，還有 1 個項目未刪除"));
}

} // namespace
} // namespace lb
