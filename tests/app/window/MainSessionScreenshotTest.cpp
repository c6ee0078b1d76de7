// The main window during a session, on the screen class of the run (the
// narrow and the wide screen runs repeat this test): connected with the
// remote list and the folder field filled, and in the middle of a download
// with the status bar split into status text, gauge and speed. Pictures in
// both scripts, and the status bar's layout measured as the user sees it.
#include "PaneTestSupport.h"

#include "support/Screenshots.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::WaitFor;

constexpr int kWaitMs = 30000;
// Slow enough that a tick of the progress display comes well before the end.
constexpr int64_t kRateBytesPerSecond = 200 * 1024;
constexpr int kFileBytes = 900 * 1024;
// What the status bar's own layout keeps between and around its panels.
constexpr int kLayoutSlack = 12;

const QString Folder = QStringLiteral("/下载区");

struct TStatusBarLook {
    QRect Status, Gauge, Speed;
    int BarWidth = 0;
    int SpeedTextWidth = 0;
    bool GaugeShown = false, SpeedShown = false;
};

TStatusBarLook LookAtStatusBar(const TMainForm& f)
{
    TStatusBarLook look;
    look.Status = f.StatusPanel->geometry();
    look.Gauge = f.ProgressStatusPanel->geometry();
    look.Speed = f.SpeedStatusPanel->geometry();
    look.BarWidth = f.bsSkinStatusBar1->width();
    look.SpeedTextWidth = f.SpeedStatusPanel->fontMetrics().horizontalAdvance(f.SpeedStatusPanel->text());
    look.GaugeShown = f.ProgressStatusPanel->isVisible();
    look.SpeedShown = f.SpeedStatusPanel->isVisible();
    return look;
}

TEST(MainSessionScreenshotTest, ConnectedAndMidTransferInBothScripts)
{
    std::string why;
    auto srv = test::VsftpdServer::Start(&why, kRateBytesPerSecond);
    LB_REQUIRE_SERVER(srv, why);
    ASSERT_TRUE(srv->AddFile((Folder + QStringLiteral("/大文件.bin")).mid(1).toStdString(), std::string(kFileBytes, 'b')));
    ASSERT_TRUE(srv->AddFile((Folder + QStringLiteral("/说明.txt")).mid(1).toStdString(), "readme"));
    ASSERT_TRUE(srv->AddFolder((Folder + QStringLiteral("/旧版本")).mid(1).toStdString()));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    test::TBoxes boxes;

    for (const bool simplified : {true, false}) {
        SCOPED_TRACE(simplified ? "simplified" : "traditional");
        const QString script = simplified ? QStringLiteral("simplified") : QStringLiteral("traditional");
        QTemporaryDir local;
        TStartupWindows w = CreateStartupWindows(screen);
        TMainForm& f = *w.MainForm;
        f.resize(screen);
        f.show();
        f.SetInterfaceLanguage(simplified);
        f.JamShellList1->SetPath(local.path());
        ASSERT_TRUE(test::ConnectTo(f, srv->Port()));
        f.Skiff1->ChangeDirectory(Folder.toStdString());
        ASSERT_TRUE(WaitFor([&] { return test::Settled(f) && f.SkiffListView1->Model()->rowCount() == 3; }, kWaitMs));
        test::Pump(50);
        EXPECT_EQ(f.RemoteFileDirectory->Edit()->text(), Folder);
        EXPECT_FALSE(test::SaveScreenshot(f, QStringLiteral("main-connected-%1").arg(script)).isEmpty());

        // Mid-transfer: the first progress tick that shows the panels is
        // looked at and photographed, then the transfer is stopped.
        test::SelectRemote(f, {"大文件.bin"});
        TStatusBarLook during, late;
        bool seen = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, &f, [&] {
            if (seen || !f.SpeedStatusPanel->isVisible())
                return;
            seen = true;
            test::Pump(10);
            during = LookAtStatusBar(f);
            EXPECT_FALSE(test::SaveScreenshot(f, QStringLiteral("main-transfer-%1").arg(script)).isEmpty());
            // Late in a 200 MB download at a fast link the speed text is
            // much longer; it still shows whole, beside a gauge.
            f.SpeedStatusPanel->setText(QStringLiteral("209715200(12345.67 KB/秒)"));
            test::Pump(10);
            late = LookAtStatusBar(f);
            f.RunCommand(TCommand::RemoteFileStop);
        });
        watch.start();
        f.RunCommand(TCommand::RemoteFileDownLoad);
        ASSERT_TRUE(WaitFor([&] { return test::Settled(f); }, kWaitMs));
        watch.stop();
        ASSERT_TRUE(seen);
        EXPECT_EQ(during.Status.width(), 173);
        EXPECT_LE(during.Status.left(), kLayoutSlack);
        EXPECT_TRUE(during.GaugeShown);
        EXPECT_LE(during.Gauge.left() - during.Status.right(), kLayoutSlack);
        EXPECT_LE(during.Speed.left() - during.Gauge.right(), kLayoutSlack);
        EXPECT_GE(during.Speed.left(), during.Gauge.right());
        EXPECT_LE(during.BarWidth - during.Speed.right(), kLayoutSlack);
        EXPECT_GE(during.Speed.width(), during.SpeedTextWidth);
        EXPECT_GE(late.Speed.width(), late.SpeedTextWidth);
        EXPECT_LE(late.BarWidth - late.Speed.right(), kLayoutSlack);
        EXPECT_GT(late.Gauge.width(), 0);
        EXPECT_EQ(late.Status.width(), 173);

        // At the end the status text has the bar again.
        test::Pump(20);
        const TStatusBarLook after = LookAtStatusBar(f);
        EXPECT_FALSE(after.GaugeShown);
        EXPECT_FALSE(after.SpeedShown);
        EXPECT_GE(after.Status.width(), after.BarWidth - 2 * kLayoutSlack);
        f.DisconnectClick();
        ASSERT_TRUE(WaitFor([&] { return !f.Skiff1->Connected && !f.Skiff1->Operating; }, kWaitMs));
        f.close();
    }
}

} // namespace
} // namespace lb
