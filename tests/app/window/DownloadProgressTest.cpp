// What the status bar shows while a file comes down a slow link from a
// server whose start reply carries no size: the total comes from the
// listing the file was chosen from.
#include "PaneTestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace lb {
namespace {

using namespace test;

// What the user sees of the transfer at one moment.
struct TShown {
    QString Status;
    QString GaugeText;
    int Value = 0;
    int Maximum = 0;
};

TEST(DownloadProgressTest, TheGaugeAndTheRemainingTimeFollowTheBytes)
{
    // The server sends its rate in a burst at the start of each second, so
    // the speed first looks high; five seconds of data leave time left to
    // show at every tick but the last ones.
    constexpr int rate = 160 * 1024;
    constexpr int size = 5 * rate;
    std::string why;
    const std::unique_ptr<PyFtpdServer> server = PyFtpdServer::Start("tester", "s3cret", &why, rate);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile("big/slow.bin", std::string(size, 's')));
    QTemporaryDir local;
    TBoxes boxes;
    TDialogs dialogs;
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    ASSERT_TRUE(ConnectTo(f, server->Port(), "tester", "s3cret"));
    f.JamShellList1->SetPath(local.path());
    f.Skiff1->ChangeDirectory("/big");
    ASSERT_TRUE(WaitForRemote(f, "slow.bin"));

    std::vector<TShown> shown;
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (f.ProgressStatusPanel->isVisible())
            shown.push_back({f.StatusPanel->text(), f.ProgressStatusPanel->text(), f.ProgressStatusPanel->value(),
                             f.ProgressStatusPanel->maximum()});
    });
    probe.start();
    SelectRemote(f, {"slow.bin"});
    f.RunCommand(TCommand::RemoteFileDownLoad);
    ASSERT_TRUE(WaitFor([&] { return Settled(f); }, kServerMs));
    probe.stop();

    EXPECT_EQ(QFileInfo(local.filePath(QStringLiteral("slow.bin"))).size(), size);
    ASSERT_GE(shown.size(), 2u);
    const QRegularExpression remaining(QStringLiteral("剩余：(\\d+):(\\d\\d):(\\d\\d)"));
    int mostLeft = 0;
    int last = 0;
    for (const TShown& moment : shown) {
        const QRegularExpressionMatch left = remaining.match(moment.Status);
        EXPECT_TRUE(left.hasMatch()) << moment.Status.toStdString();
        mostLeft = std::max(mostLeft, left.captured(1).toInt() * 3600 + left.captured(2).toInt() * 60 + left.captured(3).toInt());
        EXPECT_EQ(moment.Maximum, size);
        EXPECT_GT(moment.Value, 0);
        EXPECT_LE(moment.Value, size);
        EXPECT_GE(moment.Value, last);
        last = moment.Value;
        EXPECT_EQ(moment.GaugeText, QStringLiteral("↓slow.bin "));
    }
    EXPECT_LT(shown.front().Value, size);
    EXPECT_GT(mostLeft, 0);
}

} // namespace
} // namespace lb
