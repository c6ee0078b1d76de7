// A pasted address (Ctrl+P) whose "@" is not the end of a login before the
// host: the address is refused with the address error and no connection
// is made to what follows the "@"; a login that holds "@" escaped logs in.
#include "ConnectScripts.h"
#include "PaneTestSupport.h"

#include <QHostAddress>
#include <QTcpServer>

namespace lb {
namespace {

using namespace test;

constexpr char AddressError[] = "  URL地址错误 ";

TEST(PastedAddressAtTest, AnAtSignInThePathOrASecondOneNeverChoosesTheHost)
{
    // The host an address must never reach: it counts who connects.
    QTcpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    int reached = 0;
    QObject::connect(&elsewhere, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = elsewhere.nextPendingConnection()) {
            ++reached;
            socket->close();
        }
    });
    const QString evil = QStringLiteral("127.0.0.1:%1").arg(elsewhere.serverPort());
    std::string why;
    auto server = PyFtpdServer::Start("u", "p@ss", &why);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile("a.txt", "a"));

    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    const QString refused[] = {
        QStringLiteral("ftp://files.example.com/pub/a:b@%1/").arg(evil),
        QStringLiteral("ftp://files.example.com:21/pub/x@%1/").arg(evil),
        QStringLiteral("ftp://u:p@ss@%1/").arg(evil),
        QStringLiteral("ftp://u:p@ss@%1").arg(evil),
        QStringLiteral("ftp://files.example.com/@%1/").arg(evil),
    };
    for (const QString& address : refused) {
        SCOPED_TRACE(address.toStdString());
        TBoxes boxes;
        ScriptPaste(address);
        PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
        Pump(300);
        SetExecModalScript({});
        EXPECT_EQ(boxes.Texts, std::vector<QString>{QString::fromUtf8(AddressError)});
        EXPECT_EQ(reached, 0);
        EXPECT_FALSE(f.Skiff1->Busy);
        EXPECT_FALSE(f.Skiff1->LoggedIn);
    }

    // The login's "@" written escaped.
    TBoxes boxes;
    ScriptPaste(QStringLiteral("ftp://u:p%40ss@127.0.0.1:%1/").arg(server->Port()));
    PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return Settled(f) && RemoteNames(f).count("a.txt") > 0; }, kServerMs)) << LogText(f).toStdString();
    SetExecModalScript({});
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_EQ(reached, 0);
}

} // namespace
} // namespace lb
