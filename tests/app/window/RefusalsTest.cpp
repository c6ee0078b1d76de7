// Refusals and a server's last words, from the real main window: twenty
// files deleted with Del on a server that refuses each DELE. A refusal on a
// connection that stays is told at once, and the window's thread never
// waits on the network meanwhile (the thread is watched from outside for
// any wait that is not its event loop's); a 421 ends the connection, told,
// and nothing more is sent.
#include "PaneTestSupport.h"

#include "platform/ProgramFolders.h"
#include "support/ThreadWaits.h"

#include <QFile>

namespace lb {
namespace {

using namespace test;

TEST(RefusalsTest, RefusedDeletesAreToldAtOnceAndA421EndsTheConnection)
{
    const struct {
        const char* Reply;
        bool Ends;
        QString Told;
    } cases[] = {
        {"500 Unknown command.", false, QStringLiteral("删除未完成，还有 20 个项目未删除")},
        {"550 Permission denied.", false, QStringLiteral("删除未完成，还有 20 个项目未删除")},
        {"421 Service not available, closing control connection.", true,
         QStringLiteral("连接已断开，删除未完成：选定的 20 个项目中已删除 0 个")},
    };
    QFile::remove(ProgramFolder() + QStringLiteral("/Config.ini"));
    SetExecModalScript([](QDialog&) { return int(QDialog::Rejected); });
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    TBoxes boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply);
        std::string why;
        std::unique_ptr<PyFtpdServer> server = PyFtpdServer::Start("tester", "pw", &why, 0, {{"DELE", c.Reply}});
        LB_REQUIRE_SERVER(server, why);
        std::vector<std::string> names;
        for (int i = 0; i < 20; ++i) {
            names.push_back("f" + std::to_string(100 + i) + ".bin");
            ASSERT_TRUE(server->AddFile(names.back(), "bytes"));
        }
        ASSERT_TRUE(ConnectTo(f, server->Port(), QStringLiteral("tester"), QStringLiteral("pw")));
        ASSERT_TRUE(WaitForRemote(f, names.back()));
        f.SkiffMessenger1->Clear();
        boxes.Texts.clear();
        SelectRemote(f, names);
        std::optional<ThreadWaits> waits;
        waits.emplace();
        PressKey(f.SkiffListView1->ActiveView(), Qt::Key_Delete);
        ASSERT_TRUE(WaitFor([&] { return !f.RunState.Running() && !f.Skiff1->Busy; }, kServerMs));
        const int found = waits->Found();
        const std::string seen = waits->FirstSeen();
        EXPECT_GT(waits->Looks(), 0);
        waits.reset();
        EXPECT_EQ(found, 0) << "the window's thread waited in " << seen;
        const QString log = LogText(f);
        EXPECT_EQ(log.count(QStringLiteral("【命令】删除 ")), c.Ends ? 1 : 20) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("【错误】访问失败或找不到文件")), c.Ends ? 0 : 20) << log.toStdString();
        EXPECT_EQ(f.Skiff1->Connected, !c.Ends);
        ASSERT_FALSE(boxes.Texts.empty()) << log.toStdString();
        EXPECT_EQ(boxes.Texts.back(), c.Told);
        EXPECT_EQ(log.count(c.Told), 1) << log.toStdString();
        f.Skiff1->Disconnect();
        Pump(10);
    }
    SetExecModalScript({});
}

} // namespace
} // namespace lb
