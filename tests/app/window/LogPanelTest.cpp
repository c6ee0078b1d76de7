// The log panel hidden and shown again from the 窗口 menu: it shows the
// newest lines, as it did before it was hidden.
#include "PaneTestSupport.h"

#include "support/ShellTestEnv.h"

#include <QScrollBar>

namespace lb {
namespace {

using namespace test;

// The log's last line lies inside its visible area.
bool ShowsNewestLine(const TSkiffMessenger& log)
{
    const QAbstractItemModel* model = log.model();
    if (model == nullptr || model->rowCount() == 0)
        return false;
    const QRect last = log.visualRect(model->index(model->rowCount() - 1, 0));
    return log.viewport()->rect().contains(last);
}

TEST(LogPanelTest, TheLogShownAgainFromTheWindowMenuShowsItsNewestLines)
{
    TShellTestEnv env;
    std::string why;
    auto server = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(server, why);
    for (const char* name : {"d1/a.txt", "d2/b.txt"})
        ASSERT_TRUE(server->AddFile(name, "x"));
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    ASSERT_TRUE(ConnectTo(f, server->Port(), "tester", "s3cret"));
    TSkiffMessenger& log = *f.SkiffMessenger1;
    // More lines than the panel shows.
    for (const char* folder : {"/d1", "/", "/d2", "/"}) {
        f.Skiff1->ChangeDirectory(folder);
        ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == folder; }, kServerMs));
    }
    ASSERT_TRUE(WaitFor([&] { return log.verticalScrollBar()->maximum() > 0; }));
    ASSERT_TRUE(WaitFor([&] { return ShowsNewestLine(log); }));

    // Hidden and shown again, then hidden while new lines arrive.
    for (const bool linesWhileHidden : {false, true}) {
        SCOPED_TRACE(linesWhileHidden ? "lines while hidden" : "no lines while hidden");
        ASSERT_TRUE(ChooseFromMenuBar(f, "mmiWindow", "mmiLogWindow"));
        ASSERT_TRUE(WaitFor([&] { return !log.isVisible(); }));
        if (linesWhileHidden) {
            f.Skiff1->ChangeDirectory("/d1");
            ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/d1"; }, kServerMs));
        }
        ASSERT_TRUE(ChooseFromMenuBar(f, "mmiWindow", "mmiLogWindow"));
        ASSERT_TRUE(WaitFor([&] { return log.isVisible(); }));
        EXPECT_TRUE(WaitFor([&] { return ShowsNewestLine(log); }, 1000))
            << log.verticalScrollBar()->value() << " of " << log.verticalScrollBar()->maximum();
    }
}

} // namespace
} // namespace lb
