// A rename (F2) or a move (Ctrl+M) from the main window onto a name that
// may already be there, against servers that refuse SIZE after a listing
// (pyftpdlib and proftpd in ASCII mode) or altogether: what the user is
// asked, and what is left on the server's disk after each answer.
#include "PaneTestSupport.h"

#include <QDir>
#include <QFile>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace lb {
namespace {

using namespace test;

// The servers of the table: real ones as they answer SIZE after a listing,
// pyftpdlib made to answer SIZE as other servers do, and pure-ftpd cutting
// each listing at 8 entries.
enum class TServer { PyFtpd, Proftpd, Vsftpd, PureCut, Size500, Size502, Size550 };

struct TStarted {
    std::unique_ptr<RealFtpServer> Server;
    QString User;
    QString Password;
};

TStarted StartServer(TServer kind, std::string* why)
{
    if (kind == TServer::Proftpd) {
        std::unique_ptr<ProftpdServer> server = ProftpdServer::Start(why);
        return {std::move(server), {}, {}};
    }
    if (kind == TServer::Vsftpd) {
        std::unique_ptr<VsftpdServer> server = VsftpdServer::Start(why);
        return {std::move(server), {}, {}};
    }
    if (kind == TServer::PureCut) {
        std::unique_ptr<PureFtpdServer> server = PureFtpdServer::Start(why, 8);
        return {std::move(server), QString::fromLatin1(PureFtpdServer::kUser), QString::fromLatin1(PureFtpdServer::kPassword)};
    }
    std::map<std::string, std::string> replies;
    if (kind == TServer::Size500)
        replies["SIZE"] = "500 Unknown command.";
    if (kind == TServer::Size502)
        replies["SIZE"] = "502 Command not implemented.";
    if (kind == TServer::Size550)
        replies["SIZE"] = "550 SIZE not allowed in ASCII mode.";
    std::unique_ptr<PyFtpdServer> server = PyFtpdServer::Start("tester", "pw", why, 0, replies);
    return {std::move(server), QStringLiteral("tester"), QStringLiteral("pw")};
}

class RenameTargetTest : public ::testing::Test {
protected:
    // The window connected to a server holding f1.bin, f2.bin and
    // sub/f1.bin (each with bytes of its own), listing its root.
    bool Open(TServer kind, bool simple = true)
    {
        // The last row's window goes before its server.
        Windows = {};
        F = nullptr;
        Boxes.Answers.clear();
        std::string why;
        Started = StartServer(kind, &why);
        if (!Started.Server) {
            Why = why;
            return false;
        }
        RealFtpServer& server = *Started.Server;
        const bool laid = server.AddFile("f1.bin", "one") && server.AddFile("f2.bin", "two") &&
                          server.AddFile("sub/f1.bin", "sub one");
        // An anonymous session writes where everyone may.
        for (const std::string folder : {"", "/sub"})
            ::chmod((server.Root() + folder).c_str(), 0777);
        Windows = StartWindow();
        F = Windows.MainForm.get();
        F->SetInterfaceLanguage(simple);
        return laid && ConnectTo(*F, server.Port(), Started.User, Started.Password) && WaitForRemote(*F, "f2.bin");
    }

    // F2 on `name`, the new name typed into the input box, OK.
    void Rename(const std::string& name, const QString& typed)
    {
        Dialogs.Typed = {typed};
        SelectRemote(*F, {name});
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_F2);
        EXPECT_TRUE(WaitFor([this] { return Settled(*F); }, kServerMs));
    }

    // Ctrl+M on `name`, the folder typed into the folder box, OK.
    void Move(const std::string& name, const QString& folder)
    {
        Dialogs.Typed = {folder};
        SelectRemote(*F, {name});
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_M, Qt::ControlModifier);
        EXPECT_TRUE(WaitFor([this] { return Settled(*F); }, kServerMs));
    }

    // The file's bytes on the server's disk; nothing when it is not there.
    std::optional<QByteArray> OnServer(const std::string& path) const
    {
        QFile file(QString::fromStdString(Started.Server->Root() + "/" + path));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    TStarted Started;
    std::string Why;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
    TBoxes Boxes;
    TDialogs Dialogs;
};

const QString RenameExists = QStringLiteral("   文件“f2.bin”已经存在.\r\r   是否覆盖此文件？");
const QString MoveExists = QStringLiteral("   文件“/sub/f1.bin”已经存在.\r\r   是否覆盖此文件？");

// A name the listing shows is never replaced without the question, nor is
// one the listing of a move's target folder shows, whatever SIZE answers; Cancel (and the box closed) keeps the server's file byte for
// byte, OK replaces it (proftpd, which refuses to overwrite by default, is
// asked and cancelled only).
TEST_F(RenameTargetTest, ANameThatMayBeThereIsReplacedOnlyWhenTheUserSaysSo)
{
    enum class TCommand { Rename, Move };
    const struct {
        const char* Name;
        TServer Server;
        TCommand Command;
        int Answer;
        QString Asked;
    } cases[] = {
        {"pyftpdlib, F2 onto a listed name, cancel", TServer::PyFtpd, TCommand::Rename, IDCANCEL, RenameExists},
        {"pyftpdlib, F2 onto a listed name, OK", TServer::PyFtpd, TCommand::Rename, IDOK, RenameExists},
        {"pyftpdlib, move onto a name there, cancel", TServer::PyFtpd, TCommand::Move, IDCANCEL, MoveExists},
        {"proftpd, F2 onto a listed name, cancel", TServer::Proftpd, TCommand::Rename, IDCANCEL, RenameExists},
        {"proftpd, move onto a name there, cancel", TServer::Proftpd, TCommand::Move, IDCANCEL, MoveExists},
        {"pyftpdlib, move onto a name there, OK", TServer::PyFtpd, TCommand::Move, IDOK, MoveExists},
        {"SIZE 500, F2, cancel", TServer::Size500, TCommand::Rename, IDCANCEL, RenameExists},
        {"SIZE 500, move, cancel", TServer::Size500, TCommand::Move, IDCANCEL, MoveExists},
        {"SIZE 502, F2, cancel", TServer::Size502, TCommand::Rename, IDCANCEL, RenameExists},
        {"SIZE 502, move, OK", TServer::Size502, TCommand::Move, IDOK, MoveExists},
        {"SIZE 550, F2, OK", TServer::Size550, TCommand::Rename, IDOK, RenameExists},
        {"SIZE 550, move, cancel", TServer::Size550, TCommand::Move, IDCANCEL, MoveExists},
        {"box closed", TServer::PyFtpd, TCommand::Rename, 0, RenameExists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool open = Open(c.Server);
        LB_REQUIRE_SERVER(Started.Server, Why);
        ASSERT_TRUE(open) << "the window did not connect";
        Boxes.Texts.clear();
        Boxes.Answers = {c.Answer};
        const bool rename = c.Command == TCommand::Rename;
        if (rename)
            Rename("f1.bin", QStringLiteral("f2.bin"));
        else
            Move("f1.bin", QStringLiteral("/sub"));
        EXPECT_EQ(Boxes.Texts, std::vector<QString>{c.Asked}) << LogText(*F).toStdString();
        const std::string target = rename ? "f2.bin" : "sub/f1.bin";
        const QByteArray kept = rename ? "two" : "sub one";
        if (c.Answer == IDOK) {
            EXPECT_EQ(OnServer(target), QByteArray("one"));
            EXPECT_EQ(OnServer("f1.bin"), std::nullopt);
        } else {
            EXPECT_EQ(OnServer(target), kept);
            EXPECT_EQ(OnServer("f1.bin"), QByteArray("one"));
        }
    }
}

// The neighbours of a listed name in the folder the client holds: another
// letter case is asked about, naming the listed file (both scripts); the
// entry's own name in another case, and a name nothing shows, are not,
// whatever SIZE answers, nor is a move where the target folder's listing
// shows nothing of that name.
TEST_F(RenameTargetTest, TheQuestionNamesWhatTheClientKnowsOfTheName)
{
    const struct {
        const char* Name;
        TServer Server;
        bool Simple;
        bool Move;
        std::string Entry;
        QString Typed;
        std::vector<QString> Asked;
        std::string After; // the entry's path on the server once it went (OK)
    } cases[] = {
        {"another case of a listed name", TServer::PyFtpd, true, false, "f1.bin", QStringLiteral("F2.bin"),
         {QStringLiteral("   服务器上已有仅大小写不同的文件“f2.bin”.\r\r   改为“F2.bin”可能会覆盖它，是否继续？")}, "F2.bin"},
        {"another case of a listed name, traditional", TServer::Size502, false, false, "f1.bin", QStringLiteral("F2.BIN"),
         {QStringLiteral("   服務器上已有僅大小寫不同的文件“f2.bin”.\r\r   改為“F2.BIN”可能會覆蓋它，是否繼續？")}, "F2.BIN"},
        {"the entry's own name in another case", TServer::Size550, true, false, "f1.bin", QStringLiteral("F1.bin"), {},
         "F1.bin"},
        {"a name nothing shows", TServer::Size550, true, false, "f1.bin", QStringLiteral("new.bin"), {}, "new.bin"},
        {"a name nothing shows, real pyftpdlib", TServer::PyFtpd, true, false, "f1.bin", QStringLiteral("new.bin"), {},
         "new.bin"},
        {"a move where nothing is there", TServer::PyFtpd, false, true, "f2.bin", QStringLiteral("/sub"), {}, "sub/f2.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool open = Open(c.Server, c.Simple);
        LB_REQUIRE_SERVER(Started.Server, Why);
        ASSERT_TRUE(open) << "the window did not connect";
        Boxes.Texts.clear();
        if (c.Move)
            Move(c.Entry, c.Typed);
        else
            Rename(c.Entry, c.Typed);
        EXPECT_EQ(Boxes.Texts, c.Asked) << LogText(*F).toStdString();
        const QByteArray bytes = c.Entry == "f1.bin" ? "one" : "two";
        EXPECT_EQ(OnServer(c.After), bytes);
        EXPECT_EQ(OnServer("f2.bin"), c.Entry == "f2.bin" ? std::nullopt : std::optional<QByteArray>("two"));
    }
}

// Each entry of a move is asked about on its own: Cancel keeps the first
// where it was (and the server's file of its name), OK moves the second
// over the server's file of its name.
TEST_F(RenameTargetTest, ACancelledEntryOfAMoveLeavesTheRestGoing)
{
    const bool open = Open(TServer::Size500);
    LB_REQUIRE_SERVER(Started.Server, Why);
    ASSERT_TRUE(open) << "the window did not connect";
    ASSERT_TRUE(Started.Server->AddFile("sub/f2.bin", "sub two"));
    Boxes.Texts.clear();
    Boxes.Answers = {IDCANCEL, IDOK};
    Dialogs.Typed = {QStringLiteral("/sub")};
    SelectRemote(*F, {"f1.bin", "f2.bin"});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([this] { return Settled(*F); }, kServerMs));
    EXPECT_EQ(Boxes.Texts.size(), 2u);
    EXPECT_EQ(OnServer("f1.bin"), QByteArray("one"));
    EXPECT_EQ(OnServer("sub/f1.bin"), QByteArray("sub one"));
    EXPECT_EQ(OnServer("sub/f2.bin"), QByteArray("two"));
    EXPECT_EQ(OnServer("f2.bin"), std::nullopt);
    ASSERT_TRUE(WaitForRemote(*F, "f2.bin", false));
}

// Two entries renamed to one new name in one F2 (the listing taken before
// does not show the first one's new name): the second is asked about as a
// name that is there, whatever SIZE says; Cancel keeps the first.
TEST_F(RenameTargetTest, TheSecondEntryRenamedToTheFirstsNewNameIsAsked)
{
    for (const TServer server : {TServer::PyFtpd, TServer::Size500}) {
        SCOPED_TRACE(server == TServer::PyFtpd ? "pyftpdlib" : "SIZE 500");
        const bool open = Open(server);
        LB_REQUIRE_SERVER(Started.Server, Why);
        ASSERT_TRUE(open) << "the window did not connect";
        Boxes.Texts.clear();
        Boxes.Answers = {IDCANCEL};
        Dialogs.Typed = {QStringLiteral("n.bin"), QStringLiteral("n.bin")};
        SelectRemote(*F, {"f1.bin", "f2.bin"});
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_F2);
        ASSERT_TRUE(WaitFor([this] { return Settled(*F); }, kServerMs));
        EXPECT_EQ(Boxes.Texts, std::vector<QString>{QStringLiteral("   文件“n.bin”已经存在.\r\r   是否覆盖此文件？")});
        EXPECT_EQ(OnServer("n.bin"), QByteArray("one"));
        EXPECT_EQ(OnServer("f2.bin"), QByteArray("two"));
    }
}

// Two entries of one move that meet in an empty target folder (names that
// differ only in case, on a server that may ignore it): the first goes
// unasked, the second is asked about, naming the first, even where SIZE
// says nothing; Cancel keeps both apart.
TEST_F(RenameTargetTest, TheSecondEntryOfAMoveMeetingTheFirstIsAsked)
{
    const bool open = Open(TServer::Size500);
    LB_REQUIRE_SERVER(Started.Server, Why);
    ASSERT_TRUE(open) << "the window did not connect";
    ASSERT_TRUE(Started.Server->AddFile("A.txt", "upper"));
    ASSERT_TRUE(Started.Server->AddFile("a.txt", "lower"));
    ASSERT_TRUE(Started.Server->AddFolder("empty"));
    ::chmod((Started.Server->Root() + "/empty").c_str(), 0777);
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_F5);
    ASSERT_TRUE(WaitForRemote(*F, "a.txt"));
    Boxes.Texts.clear();
    Boxes.Answers = {IDCANCEL};
    Dialogs.Typed = {QStringLiteral("/empty")};
    SelectRemote(*F, {"A.txt", "a.txt"});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([this] { return Settled(*F); }, kServerMs));
    // The first goes into the empty folder unasked.
    ASSERT_EQ(Boxes.Texts.size(), 1u) << LogText(*F).toStdString();
    // The list's order decides which goes first.
    const bool upperFirst = Boxes.Texts[0].contains(QStringLiteral("/empty/a.txt"));
    const QString first = upperFirst ? QStringLiteral("A.txt") : QStringLiteral("a.txt");
    const QString second = upperFirst ? QStringLiteral("a.txt") : QStringLiteral("A.txt");
    EXPECT_EQ(Boxes.Texts[0], QStringLiteral("   服务器上已有仅大小写不同的文件“%1”.\r\r   改为“/empty/%2”可能会覆盖它，是否继续？")
                                  .arg(first, second));
    EXPECT_EQ(OnServer("empty/" + first.toStdString()), QByteArray(upperFirst ? "upper" : "lower"));
    EXPECT_EQ(OnServer(second.toStdString()), QByteArray(upperFirst ? "lower" : "upper"));
    EXPECT_EQ(OnServer("empty/" + second.toStdString()), std::nullopt);
}

// A move of three files into another folder learns that folder's names
// once: only the name it holds is asked about (Cancel keeps both files),
// the others go unasked, whatever SIZE answers after a listing; a dot name
// is learnt as well. Where the listing of the folder cannot tell (the
// server cut it), a name it does not show is still asked about, and
// Cancel keeps the file where it was. The
// folder view ends on the user's folder, with that folder's rows.
TEST_F(RenameTargetTest, AMoveAsksOnlyAboutTheNamesTheTargetFolderHolds)
{
    const QString exists = QStringLiteral("   文件“%1”已经存在.\r\r   是否覆盖此文件？");
    const QString mayBe = QStringLiteral("   服务器上可能已有文件“%1”(无法确认).\r\r   是否覆盖此文件？");
    const struct {
        const char* Name;
        TServer Server;
        std::string Home;                // the user's folder, below the root
        std::vector<std::string> Moved;  // go unasked
        std::string Held;                // asked about, cancelled
        QString Asked;
        std::vector<std::string> Others; // more files in the target folder
        bool Kept = true;                // the target holds Held too
    } cases[] = {
        {"pyftpdlib", TServer::PyFtpd, "", {"a.bin", "c.bin"}, "b.bin", exists, {}},
        {"proftpd", TServer::Proftpd, "", {"a.bin", "c.bin"}, "b.bin", exists, {}},
        {"vsftpd", TServer::Vsftpd, "/upload", {"a.bin", "c.bin"}, "b.bin", exists, {}},
        {"a dot name", TServer::PyFtpd, "", {"a.bin"}, ".b", exists, {}},
        {"a cut listing", TServer::PureCut, "", {}, "a.bin", mayBe,
         {"x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Windows = {};
        F = nullptr;
        std::string why;
        Started = StartServer(c.Server, &why);
        LB_REQUIRE_SERVER(Started.Server, why);
        RealFtpServer& server = *Started.Server;
        const std::string home = c.Home.empty() ? "" : c.Home.substr(1) + "/";
        std::vector<std::string> entries = c.Moved;
        entries.push_back(c.Held);
        for (const std::string& name : entries)
            ASSERT_TRUE(server.AddFile(home + name, name));
        if (c.Kept) {
            ASSERT_TRUE(server.AddFile(home + "sub/" + c.Held, "kept"));
        }
        for (const std::string& name : c.Others)
            ASSERT_TRUE(server.AddFile(home + "sub/" + name, name));
        for (const std::string& folder : {c.Home, c.Home + "/sub"})
            ::chmod((server.Root() + folder).c_str(), 0777);
        Windows = StartWindow();
        F = Windows.MainForm.get();
        ASSERT_TRUE(ConnectTo(*F, server.Port(), Started.User, Started.Password));
        if (!c.Home.empty()) {
            ASSERT_TRUE(TypeRemoteFolder(*F, QString::fromStdString(c.Home)));
        }
        ASSERT_TRUE(WaitForRemote(*F, c.Held)) << LogText(*F).toStdString();
        const std::set<std::string> before = RemoteNames(*F);

        Boxes.Texts.clear();
        Boxes.Answers = {IDCANCEL};
        Dialogs.Typed = {QString::fromStdString(c.Home + "/sub")};
        SelectRemote(*F, entries);
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_M, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([this] { return Settled(*F); }, kServerMs));

        EXPECT_EQ(Boxes.Texts, std::vector<QString>{c.Asked.arg(QString::fromStdString(c.Home + "/sub/" + c.Held))})
            << LogText(*F).toStdString();
        for (const std::string& name : c.Moved) {
            EXPECT_EQ(OnServer(home + "sub/" + name), QByteArray::fromStdString(name)) << name;
            EXPECT_EQ(OnServer(home + name), std::nullopt) << name;
        }
        EXPECT_EQ(OnServer(home + "sub/" + c.Held), c.Kept ? std::optional<QByteArray>("kept") : std::nullopt);
        EXPECT_EQ(OnServer(home + c.Held), QByteArray::fromStdString(c.Held));
        // The user's folder, as it is now.
        std::set<std::string> after = before;
        for (const std::string& name : c.Moved)
            after.erase(name);
        EXPECT_EQ(F->Skiff1->CurrentDirectory, c.Home.empty() ? "/" : c.Home);
        EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), QString::fromStdString(c.Home.empty() ? "/" : c.Home));
        EXPECT_EQ(RemoteNames(*F), after);
    }
}

} // namespace
} // namespace lb
