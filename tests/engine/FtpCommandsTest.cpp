#include "SkiffHarness.h"

#include "engine/FtpCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lb::test {
namespace {

// A logged-in client (current folder "/home") on a scripted server; the
// script after the login is added by each test before Start.
struct CommandRig {
    // Members are destroyed in reverse order, so the client in H goes before the server it talks
    // to.
    FakeFtpServer Server;
    std::unique_ptr<SkiffHarness> H;
    std::vector<std::string> Order;

    // The login exchange enters the script first, so whatever a test adds afterwards is expected
    // only once the client is logged in.
    CommandRig() { AddPlainLogin(Server); }
    // Expectations have to be in the script before this call, because the server begins to play it
    // here. H does not exist earlier either, so handlers and client settings can be set only
    // afterwards.
    void Start(TSkiffServerType type = ftpstUNIX)
    {
        Server.Start();
        H = std::make_unique<SkiffHarness>(Server.Port());
        H->Client.ServerType = type;
        H->Client.Cache = false;
        // Each handler keeps this rig's address and adds its name to Order, so the rig must stay
        // in place once started. One shared list is what lets a test check the sequence across
        // different events.
        auto record = [this](const char* name) { return [this, name](QObject*) { Order.push_back(name); }; };
        H->Client.OnFtpReady = record("ready");
        H->Client.OnDirectoryChanged = record("changed");
        H->Client.OnFileRenamed = record("renamed");
        H->Client.OnDirectoryDeleted = record("rmd");
        H->Client.OnLoggedIn = record("loggedin");
        H->Client.OnFileReceived = record("received");
        ASSERT_TRUE(H->ConnectAndWait()) << Server.Failures();
        // The login raises events of its own. Dropping them, and the errors, lets a test compare
        // Order and Errors with exactly what its command caused.
        Order.clear();
        H->Errors.clear();
    }
    TSkiff& Client() { return H->Client; }
    // The wait ends as soon as Busy is false, so it is only meaningful after a command that sets
    // Busy before it returns. A command that is turned down at once looks idle straight away.
    bool Idle(int ms = 5000)
    {
        return WaitFor([this] { return !H->Client.Busy; }, ms);
    }
    bool Done() { return ServerDone(Server, 3000); }
};

TEST(SkiffFolders, ChangeFolderTable)
{
    // Exchange pairs each expected line with its reply, in order. A quoted path in the CWD reply
    // settles the folder; without one the client asks with PWD. The two ftpstServU rows show that
    // the source matters: C:\ftp\d from PWD becomes /ftp/d, while the same path in a CWD reply is
    // kept as it came.
    const struct {
        const char* Name;
        TSkiffServerType Type;
        bool Up;
        std::vector<std::pair<std::string, std::string>> Exchange;
        const char* Folder;
        bool Ok;
    } table[] = {
        {"quoted reply", ftpstUNIX, false, {{"CWD pub", "250 \"/home/pub\" is current"}}, "/home/pub", true},
        {"unquoted reply asks PWD", ftpstUNIX, false, {{"CWD pub", "250 ok"}, {"PWD", "257 \"/home/pub\""}}, "/home/pub", true},
        {"up with a trailing blank", ftpstUNIX, true, {{"CDUP ", "250 ok"}, {"PWD", "257 \"/\""}}, "/", true},
        {"PWD of a drive path is made a slash path", ftpstServU, false,
         {{"CWD d", "250 ok"}, {"PWD", "257 \"C:\\ftp\\d\""}}, "/ftp/d", true},
        {"a CWD reply is used unchanged", ftpstServU, false, {{"CWD d", "250 \"C:\\ftp\\d\""}}, "C:\\ftp\\d", true},
        {"refused", ftpstUNIX, false, {{"CWD nope", "550 no such folder"}}, "/home", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        CommandRig rig;
        for (const auto& [line, reply] : row.Exchange)
            rig.Server.Expect(line).Reply(reply);
        rig.Start(row.Type);
        // The name to enter is cut out of the expected line: "CWD pub" without its first four
        // characters is "pub". The CDUP row has no name and goes through Up instead.
        if (row.Up)
            rig.Client().ChangeDirectoryUp();
        else
            rig.Client().ChangeDirectory(row.Exchange[0].first.substr(4));
        ASSERT_TRUE(rig.Idle());
        // Lets the event loop run a little longer, so a surplus or late event would still reach
        // Order before it is compared.
        Pump(20);
        EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
        EXPECT_EQ(rig.Client().CurrentDirectory, row.Folder);
        EXPECT_EQ(rig.Client().LastCommandOk, row.Ok);
        // The whole list is compared, so a second "ready" or a stray "renamed" fails as well as a
        // missing event.
        EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready", "changed"})) << "also after a refusal";
        EXPECT_EQ(rig.H->Errors.empty(), row.Ok);
    }
}

// A relative name is resolved against the current folder and an absolute one is taken as it is:
// "old" means /home/old, "/abs/old" stays. Both cache files of the folder must go, whichever form
// the caller used.
TEST(SkiffFolders, RemovingAFolderForgetsItsCacheFiles)
{
    for (const std::string& name : {std::string("old"), std::string("/abs/old")}) {
        CommandRig rig;
        rig.Server.Expect("RMD " + name).Reply("250 removed");
        rig.Start();
        const std::string path = name[0] == '/' ? name : "/home/" + name;
        // The file name depends on host, user, path and port, so all four must match the client's
        // login or the test would look at a file the client never touches. The last argument
        // selects one of the two files a folder can have.
        const std::string foldersFile = GetCacheFileName("127.0.0.1", "anonymous", path, rig.Client().Port, true);
        const std::string filesFile = GetCacheFileName("127.0.0.1", "anonymous", path, rig.Client().Port, false);
        TSkiffFileInfoList list;
        list.Add("x", "", "", "1", "", "", "", "");
        SaveListingCache(foldersFile, list);
        SaveListingCache(filesFile, list);
        // Without this check the later test for absence would also pass if the file had never been
        // written.
        ASSERT_TRUE(QFile::exists(QString::fromStdString(foldersFile)));
        rig.Client().RemoveDirectory(name);
        ASSERT_TRUE(rig.Idle());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(foldersFile))) << name;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(filesFile))) << name;
    }
}

// The cached listing of every folder a command changes goes: the folder
// the command acted in, and the named folder itself. Others stay.
TEST(SkiffFolders, ACommandThatChangesAFolderForgetsItsCachedListings)
{
    // Forgotten lists the folders whose listing must vanish. A rename of "a" to "/x/b" touches
    // four: the folders on both sides, /home and /x, and the two names themselves, /home/a and
    // /x/b. In the last row the trailing slash is dropped, so "/abs/d/" gives /abs and /abs/d, and
    // the 550 makes no difference.
    const struct {
        const char* Name;
        std::function<void(TSkiff&)> Call;
        std::vector<std::pair<std::string, std::string>> Exchange;
        std::vector<std::string> Forgotten;
    } table[] = {
        {"new folder", [](TSkiff& c) { c.MakeDirectory("新"); }, {{"MKD 新", "257 \"/home/新\" made"}}, {"/home", "/home/新"}},
        {"delete by path", [](TSkiff& c) { c.DeleteFile("/abs/f.txt"); }, {{"DELE /abs/f.txt", "250 gone"}}, {"/abs"}},
        {"rename into another folder", [](TSkiff& c) { c.Rename("a", "/x/b"); },
         {{"SIZE /x/b", "550 no such file"}, {"RNFR a", "350 go on"}, {"RNTO /x/b", "250 renamed"}},
         {"/home", "/home/a", "/x", "/x/b"}},
        {"a refused command all the same", [](TSkiff& c) { c.MakeDirectory("/abs/d/"); },
         {{"MKD /abs/d/", "550 refused"}}, {"/abs", "/abs/d"}},
    };
    // Every row gets a cache file for all of these. "/" and "/other" are in no Forgotten list, so
    // they show that a command does not clear more than it should, not even the root above a
    // changed folder.
    const std::vector<std::string> folders = {"/", "/home", "/home/新", "/home/a", "/abs", "/abs/d", "/x", "/x/b", "/other"};
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        CommandRig rig;
        for (const auto& [line, reply] : row.Exchange)
            rig.Server.Expect(line).Reply(reply);
        rig.Start();
        const auto cacheFile = [&rig](const std::string& folder) {
            return QString::fromStdString(GetCacheFileName("127.0.0.1", "anonymous", folder, rig.Client().Port, false));
        };
        for (const std::string& folder : folders)
            SaveListingCache(cacheFile(folder).toStdString(), TSkiffFileInfoList());
        row.Call(rig.Client());
        ASSERT_TRUE(rig.Idle());
        EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
        for (const std::string& folder : folders) {
            const bool forgotten = std::find(row.Forgotten.begin(), row.Forgotten.end(), folder) != row.Forgotten.end();
            EXPECT_EQ(QFile::exists(cacheFile(folder)), !forgotten) << folder;
            // Removes the files that were meant to survive, so none is left behind for another row
            // or run. For a file already gone the call merely returns false.
            QFile::remove(cacheFile(folder));
        }
    }
}

// Covers two calls that must end before Busy is set: the same name on both sides, and an empty
// source. The empty Order after the pump shows that no completion was posted for them either.
TEST(SkiffRename, ToItselfSendsNothing)
{
    CommandRig rig;
    rig.Start();
    rig.Client().Rename("a", "a");
    rig.Client().Rename("", "b");
    EXPECT_FALSE(rig.Client().Busy);
    Pump(50);
    EXPECT_TRUE(rig.Order.empty());
}

// A 213 reply to SIZE means the target exists, so the client asks through OnFtpNeedInfo before it
// sends RNFR. The handler answers by changing the value passed to it: "Overwrite" goes on,
// "Cancel" ends the command.
TEST(SkiffRename, AnExistingTargetIsReplacedOnlyWhenTheAnswerSaysSo)
{
    for (const std::string answer : {"Overwrite", "Cancel"}) {
        SCOPED_TRACE(answer);
        CommandRig rig;
        rig.Server.Expect("SIZE b.txt").Reply("213 10");
        if (answer == "Overwrite")
            rig.Server.Expect("RNFR a.txt").Reply("350 ready").Expect("RNTO b.txt").Reply("250 renamed");
        rig.Start();
        std::string targetDuringQuestion;
        rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded need, std::string& value) {
            // The same question is compared by its name, needRenameExists, in the next test; the
            // number is pinned here.
            EXPECT_EQ(need, 6);
            // RenameTarget is read inside the handler because that is when a caller needs it to
            // word the question.
            targetDuringQuestion = rig.Client().RenameTarget;
            value = answer;
        };
        rig.Client().Rename("a.txt", "b.txt");
        ASSERT_TRUE(rig.Idle());
        Pump(20);
        EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
        EXPECT_EQ(targetDuringQuestion, "b.txt");
        if (answer == "Overwrite") {
            EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready", "renamed"}));
        } else {
            // A declined rename still completes with "ready", but without "renamed". SIZE as the
            // last line received proves that RNFR was never sent.
            EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready"}));
            EXPECT_EQ(rig.Server.Lines().back(), "SIZE b.txt");
        }
    }
}

// A SIZE refused in any way is no proof that the target is free (some
// servers refuse SIZE in ASCII mode for every file): the caller is asked
// with what SIZE told, and its "no" sends no RNFR.
TEST(SkiffRename, ARefusedSizeLeavesTheDecisionToTheCaller)
{
    // Told is what RenameTargetSize must hold while the question is open. The three refusals all
    // give Refused whatever their code, and only the 213 gives Sized; the question is asked in
    // both cases.
    const struct {
        const char* Reply;
        TTargetSize Told;
    } table[] = {
        {"550 SIZE not allowed in ASCII mode", TTargetSize::Refused},
        {"502 Command not implemented.", TTargetSize::Refused},
        {"500 Unknown command.", TTargetSize::Refused},
        {"213 3", TTargetSize::Sized},
    };
    for (const auto& row : table) {
        // An empty answer counts as a no, just like "Cancel" in the test above, so only
        // "Overwrite" adds the RNFR and RNTO exchange to the script.
        for (const std::string answer : {"Overwrite", ""}) {
            SCOPED_TRACE(std::string(row.Reply) + " / " + answer);
            CommandRig rig;
            rig.Server.Expect("SIZE b").Reply(row.Reply);
            if (!answer.empty())
                rig.Server.Expect("RNFR a").Reply("350 ok").Expect("RNTO b").Reply("250 ok");
            rig.Start();
            std::vector<TTargetSize> told;
            rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded need, std::string& value) {
                EXPECT_EQ(need, needRenameExists);
                told.push_back(rig.Client().RenameTargetSize);
                value = answer;
            };
            rig.Client().Rename("a", "b");
            ASSERT_TRUE(rig.Idle());
            Pump(20);
            EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
            // Comparing with a list of one element also checks that the question was asked exactly
            // once.
            EXPECT_EQ(told, std::vector<TTargetSize>{row.Told});
            EXPECT_EQ(rig.Server.Lines().back(), answer.empty() ? "SIZE b" : "RNTO b");
        }
    }
}

// The 500 clears SizeSupported, so the second rename starts with RNFR c and no SIZE d. A 550 does
// not have this effect: in the move test below SIZE is sent again for the second file after one.
TEST(SkiffRename, ASizeRefusedWith500IsNotAskedAgain)
{
    CommandRig rig;
    rig.Server.Expect("SIZE b").Reply("500 unknown").Expect("RNFR a").Reply("350 ok").Expect("RNTO b").Reply("250 ok")
        .Expect("RNFR c").Reply("350 ok").Expect("RNTO d").Reply("250 ok");
    rig.Start();
    rig.Client().Rename("a", "b");
    ASSERT_TRUE(rig.Idle());
    rig.Client().Rename("c", "d");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
    EXPECT_FALSE(rig.Client().SizeSupported);
}

// Each target is the folder plus the last part of the source name, so /a/x.txt moved to /b becomes
// /b/x.txt. The first pair succeeds and the second is refused at RNFR, which shows that one
// failure does not undo or hide the other result.
TEST(SkiffRename, MoveRenamesEachNameIntoTheFolderAndForgetsItsCache)
{
    CommandRig rig;
    rig.Server.Expect("SIZE /b/x.txt").Reply("550 none").Expect("RNFR /a/x.txt").Reply("350 ok")
        .Expect("RNTO /b/x.txt").Reply("250 ok").Expect("SIZE /b/y.txt").Reply("550 none")
        .Expect("RNFR /a/y.txt").Reply("550 gone").Pause(50);
    rig.Start();
    int busyEvents = 0;
    rig.Client().OnFtpBusy = [&](QObject*) { ++busyEvents; };
    const std::string cacheFile = GetCacheFileName("127.0.0.1", "anonymous", "/b", rig.Client().Port, false);
    SaveListingCache(cacheFile, TSkiffFileInfoList());
    const QStringList names{"/a/x.txt", "/a/y.txt"};
    rig.Client().MoveFiles(&names, "/b");
    ASSERT_TRUE(rig.Idle());
    Pump(20);
    EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
    // Two names give two busy events, yet Order holds a single "ready" and a single "renamed": the
    // pairs start one by one, but the batch completes once.
    EXPECT_EQ(busyEvents, 2);
    EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready", "renamed"}));
    ASSERT_EQ(rig.H->Errors.size(), 1u) << "the refused pair reports, the batch goes on";
    EXPECT_EQ(rig.H->Errors[0].first, 29);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cacheFile)));
    EXPECT_FALSE(rig.Client().RenameTargets) << "freed by the completion";
}

// The call takes the name first and the mode second, while the command line has them the other way
// round. A refusal must still complete the command, so the caller gets one error and one "ready".
TEST(SkiffCommands, ChmodRefusedIsError12WithOneReady)
{
    CommandRig rig;
    rig.Server.Expect("SITE CHMOD 644 f.txt").Reply("550 not allowed");
    rig.Start();
    rig.Client().Chmod("f.txt", "644");
    ASSERT_TRUE(rig.Idle());
    Pump(20);
    EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready"}));
    ASSERT_EQ(rig.H->Errors.size(), 1u);
    EXPECT_EQ(rig.H->Errors[0].first, 12);
}

// Quit says goodbye with QUIT and the server closes; Disconnect drops the connection without
// sending a line, hence ExpectClosed. In the first case the 221 reply and the closed socket both
// mark the same end, and the count must stay at one. The extra pump gives a second report time to
// show.
TEST(SkiffCommands, QuitAndDisconnectEndTheConnectionOnce)
{
    {
        CommandRig rig;
        rig.Server.Expect("QUIT").Reply("221 bye").Close();
        rig.Start();
        rig.Client().Quit();
        ASSERT_TRUE(WaitFor([&] { return rig.H->Quits == 1; }));
        Pump(100);
        EXPECT_EQ(rig.H->Quits, 1);
        EXPECT_FALSE(rig.Client().Connected);
        EXPECT_FALSE(rig.Client().Busy);
    }
    {
        CommandRig rig;
        rig.Server.ExpectClosed();
        rig.Start();
        rig.Client().Disconnect();
        ASSERT_TRUE(WaitFor([&] { return rig.H->Quits == 1; }));
        Pump(100);
        EXPECT_EQ(rig.H->Quits, 1);
        EXPECT_EQ(rig.H->CountInfo(17), 0) << "no retry";
        EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
    }
}

// ---- ftp:// addresses ----

TEST(SkiffUrl, UnusableAddressesSendNothing)
{
    // Texts are compared letter for letter and must match the client's own spelling. A port has to
    // be a number from 1 to 65535, so 0 and 99999 fail like "notaport". A user without a password
    // and an empty host are syntax errors. In the last row %0D%0A decodes to a line break, which
    // would turn "DELE x" into a command of its own.
    const struct {
        std::string Address;
        std::string Text;
    } table[] = {
        {"http://example.org/", "The protocol is not supported"},
        {"ftp:/missing-slash", "The protocol is not supported"},
        {"ftp://justuser@127.0.0.1/", "Invalid sytax"},
        {"ftp://127.0.0.1:notaport/", "Unexpected error occured in paring URL"},
        {"ftp://127.0.0.1:99999/", "Unexpected error occured in paring URL"},
        {"ftp://127.0.0.1:0/", "Unexpected error occured in paring URL"},
        {"ftp:///pub/", "Invalid sytax"},
        {"ftp://joe:pw@:2121/pub/", "Invalid sytax"},
        {"ftp://127.0.0.1/pub%0D%0ADELE%20x", "Invalid sytax"},
    };
    for (const auto& row : table) {
        CommandRig rig;
        rig.Start();
        rig.Client().OpenUrl(row.Address);
        Pump(50);
        ASSERT_EQ(rig.H->Errors.size(), 1u) << row.Address;
        EXPECT_EQ(rig.H->Errors[0], (std::pair<int, std::string>{30, row.Text})) << row.Address;
        EXPECT_FALSE(rig.Client().Busy) << row.Address;
        EXPECT_TRUE(rig.Client().Connected) << "the connection stays: " << row.Address;
    }
}

// Host and port match the open connection, so neither QUIT nor a new login is sent, just CWD. The
// scheme is accepted in capitals. The path goes out with its trailing slash, and the current
// folder comes from the quoted reply, without it.
TEST(SkiffUrl, ThePresentServerOnlyChangesFolder)
{
    CommandRig rig;
    rig.Server.Expect("CWD /pub/").Reply("250 \"/pub\" is current");
    rig.Start();
    const std::string address = "FTP://127.0.0.1:" + std::to_string(rig.Client().Port) + "/pub/";
    rig.Client().OpenUrl(address);
    ASSERT_TRUE(rig.Idle());
    Pump(20);
    EXPECT_TRUE(rig.Done()) << rig.Server.Failures();
    EXPECT_EQ(rig.Client().CurrentDirectory, "/pub");
    EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready", "changed"}));
    EXPECT_TRUE(rig.Client().AnonymousUrl);
}

TEST(SkiffUrl, AnotherServerQuitsLogsInAndEntersThePath)
{
    // Declared before the rig, so this server outlives the client that ends up connected to it.
    FakeFtpServer second;
    // No PWD is expected after the login: the client enters the address's path directly, and the
    // CWD reply supplies the current folder.
    second.Reply("220 other").Expect("USER bob").Reply("331 pw").Expect("PASS pw").Reply("230 in")
        .Expect("REST 100").Reply("500 no").Expect("CWD /data").Reply("250 \"/data\"");
    second.Start();
    CommandRig rig;
    rig.Server.Expect("QUIT").Reply("221 bye").Close();
    rig.Start();
    rig.Client().OpenUrl("ftp://bob:pw@127.0.0.1:" + std::to_string(second.Port()) + "/data");
    // Waits for the folder change because it is the last step of the chain: quit the first server,
    // connect, log in, enter the path.
    ASSERT_TRUE(WaitFor([&] { return std::count(rig.Order.begin(), rig.Order.end(), "changed") == 1; }))
        << second.Failures();
    EXPECT_TRUE(ServerDone(second, 2000)) << second.Failures();
    EXPECT_EQ(rig.Client().CurrentDirectory, "/data");
    EXPECT_TRUE(rig.Client().LoggedIn);
    EXPECT_TRUE(rig.Client().Connected);
    // A login made on the way to an address is not announced through OnLoggedIn, although LoggedIn
    // is set.
    EXPECT_EQ(std::count(rig.Order.begin(), rig.Order.end(), "loggedin"), 0);
    EXPECT_FALSE(rig.Client().AnonymousUrl);
}

// An address without a user part never carries the present login to another
// server: only the present server and port get it again.
TEST(SkiffUrl, AnotherServerWithoutAUserGetsTheAnonymousLogin)
{
    // Built without the rig, because this test needs a named user on the first server. Its
    // password must then be absent from everything the second server receives.
    FakeFtpServer first, second;
    first.Reply("220 ready").Expect("USER bob").Reply("331 pw").Expect("PASS secret").Reply("230 in")
        .Expect("REST 100").Reply("500 no").Expect("PWD").Reply("257 \"/home\"").Expect("QUIT").Reply("221 bye")
        .Close();
    second.Reply("220 other").Expect("USER anonymous").Reply("331 pw").Expect("PASS visit@").Reply("230 in")
        .Expect("REST 100").Reply("500 no").Expect("CWD /pub").Reply("250 \"/pub\"");
    first.Start();
    second.Start();
    SkiffHarness h(first.Port());
    h.Client.ServerType = ftpstUNIX;
    h.Client.Username = "bob";
    h.Client.Password = "secret";
    ASSERT_TRUE(h.ConnectAndWait()) << first.Failures();
    h.Client.OpenUrl("ftp://127.0.0.1:" + std::to_string(second.Port()) + "/pub");
    ASSERT_TRUE(WaitFor([&] { return h.Client.CurrentDirectory == "/pub" && !h.Client.Busy; })) << second.Failures();
    EXPECT_TRUE(ServerDone(second, 2000)) << second.Failures();
    for (const auto& line : second.Lines())
        EXPECT_EQ(line.find("secret"), std::string::npos);
    EXPECT_TRUE(h.Client.AnonymousUrl);
}

TEST(SkiffUrl, AFileAddressDownloadsIntoTheAnsweredPlaceWithoutHanging)
{
    QTemporaryDir local;
    // The client first tries the whole path as a folder. After the 550 it enters /pub/ and treats
    // file.txt as a file, asking where to store it with that name as the proposal. Variants 0 and
    // 1 share one server script, as the answer changes only the local place. An empty answer
    // starts no transfer and ends the connection.
    for (const int variant : {0, 1, 2}) { // absolute answer, bare name kept, empty answer
        SCOPED_TRACE(variant);
        CommandRig rig;
        rig.Server.Expect("CWD /pub/file.txt").Reply("550 not a folder").Expect("CWD /pub/").Reply("250 ok");
        if (variant != 2)
            rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
                .Expect("RETR file.txt").Reply("150 go").DataAccept().DataSend("content").DataClose()
                .Reply("226 done");
        else
            rig.Server.ExpectClosed();
        rig.Start();
        rig.Client().Passive = true;
        rig.Client().LocalDirectory = local.path().toStdString();
        const QString absolute = local.filePath(QStringLiteral("chosen.txt"));
        std::string proposed;
        rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded need, std::string& value) {
            EXPECT_EQ(need, 2);
            proposed = value;
            if (variant == 0)
                value = absolute.toStdString();
            if (variant == 2)
                value.clear();
        };
        rig.Client().OpenUrl("ftp://127.0.0.1:" + std::to_string(rig.Client().Port) + "/pub/file.txt");
        // The server is polled from within WaitFor instead of being waited for in one go, so the
        // client can keep working while the script plays.
        ASSERT_TRUE(WaitFor([&] { return rig.Server.WaitDone(0); }, 5000)) << rig.Server.Failures();
        ASSERT_TRUE(rig.Idle());
        Pump(50);
        EXPECT_EQ(proposed, "file.txt");
        if (variant == 0) {
            QFile file(absolute);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "content");
        } else if (variant == 1) {
            QFile file(local.filePath(QStringLiteral("file.txt")));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a bare name lands in the local folder";
            EXPECT_EQ(file.readAll(), "content");
        } else {
            EXPECT_FALSE(rig.Client().Connected);
        }
        // A relative path is looked up in the process's working folder, which is where a bare name
        // would land if LocalDirectory were ignored.
        EXPECT_FALSE(QFile::exists(QStringLiteral("file.txt"))) << "never the working folder";
    }
}

} // namespace
} // namespace lb::test
