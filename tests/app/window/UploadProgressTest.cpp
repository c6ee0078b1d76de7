// What the status bar shows while a file goes up a slow link: the count,
// the gauge, the speed and the time left follow what the server has taken,
// not what went into the socket, which may hold megabytes for it.
#include "PaneTestSupport.h"

#include "platform/WinSock.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>

namespace lb {
namespace {

using namespace test;

// The count and the gauge on screen, and the file on the server's disk, at
// one moment.
struct TUploadMoment {
    int64_t Shown = 0;
    int Gauge = 0;
    int64_t OnServer = 0;
};

// The count at the head of the speed panel ("251384(36.54 KB/秒)").
int64_t ShownCount(const QLabel& speed)
{
    const QString text = speed.text();
    return text.left(text.indexOf(u'(')).toLongLong();
}

TEST(UploadProgressTest, TheCountFollowsWhatTheServerHasTaken)
{
    // The system lets a send buffer on loopback grow to megabytes: this
    // size makes it hold far more than the server takes in a few seconds.
    static constexpr int sendBuffer = 2 * 1024 * 1024;
    constexpr int64_t rate = 512 * 1024;
    constexpr int size = 5 * 1024 * 1024;
    // What the server's own receive buffer and read buffer may hold beyond
    // its disk; the socket's send buffer alone is several times this.
    constexpr int64_t serverBuffers = 1024 * 1024;
    std::string why;
    const std::unique_ptr<VsftpdServer> server = VsftpdServer::Start(&why, rate);
    LB_REQUIRE_SERVER(server, why);
    QTemporaryDir local;
    {
        QFile file(local.filePath(QStringLiteral("slow.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(size, 'u')), size);
    }
    TBoxes boxes;
    TDialogs dialogs;
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    ASSERT_TRUE(ConnectTo(f, server->Port()));
    f.JamShellList1->SetPath(local.path());
    f.Skiff1->ChangeDirectory("/upload");
    ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/upload"; }, kServerMs));

    // A passive data socket exists once STOR goes out; an active one is
    // accepted from the listening socket, whose size it inherits.
    TSkiff& client = *f.Skiff1;
    const auto shown = client.OnFtpInfo;
    client.OnFtpInfo = [&client, shown](QObject* sender, FtpInfo info, const std::string& text) {
        for (TSkiffSocket* socket : {client.DataSocket, client.ListenSocket})
            if (info == infoCommand && socket->SocketHandle != WinSock::INVALID_SOCKET)
                ::setsockopt(socket->SocketHandle, SOL_SOCKET, SO_SNDBUFFORCE, &sendBuffer, sizeof sendBuffer);
        shown(sender, info, text);
    };
    const QString onServer = QString::fromStdString(server->UploadDir() + "/slow.bin");
    std::vector<TUploadMoment> moments;
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (f.ProgressStatusPanel->isVisible())
            moments.push_back({ShownCount(*f.SpeedStatusPanel), f.ProgressStatusPanel->value(),
                               QFileInfo(onServer).size()});
    });
    probe.start();
    SelectLocal(f, {QStringLiteral("slow.bin")});
    PressKey(f.JamShellList1, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Settled(f); }, 120'000));
    probe.stop();

    EXPECT_EQ(f.StatusPanel->text(), QStringLiteral("完成"));
    EXPECT_EQ(QFileInfo(onServer).size(), size);
    ASSERT_GE(moments.size(), 10u);
    int64_t last = 0;
    int64_t mostAhead = 0;
    for (const TUploadMoment& moment : moments) {
        EXPECT_GE(moment.Shown, last);
        last = moment.Shown;
        EXPECT_EQ(moment.Gauge, moment.Shown);
        mostAhead = std::max(mostAhead, moment.Shown - moment.OnServer);
    }
    EXPECT_LE(mostAhead, serverBuffers) << "the count ran ahead of the server";
    EXPECT_GT(last, 0);
}

} // namespace
} // namespace lb
