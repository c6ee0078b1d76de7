/*
 * Runs downloads, listings, uploads and aborts of a TSkiff client against a fake FTP server that
 * follows a script. A test queues the commands the server should expect together with its replies,
 * logs in through Start, calls the operation and waits for the client to become idle. It then
 * compares both ends: the lines and data the server received, and the client's flags, local files
 * and recorded events. The script has to be queued before the operation it serves, and its order
 * is the order of commands on the wire. Handlers set on the client supply the answers a user would
 * give, such as Resume, Overwrite or Cancel.
 */
#include "SkiffHarness.h"

#include "engine/FtpCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lb::test {
namespace {

// Fills size bytes with capital letters, moving 7 letters on per position: with salt 0 it begins
// A, H, O, V, C. As 7 and 26 share no factor, the sequence repeats only after 26 bytes, so a block
// stored in the wrong place shows up unless it is off by a multiple of 26. The salt shifts the
// start, so salt 3 begins with D. Equal salts give equal bytes at equal positions.
std::string Pattern(size_t size, char salt = 0)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('A' + (i * 7 + static_cast<size_t>(salt)) % 26);
    return bytes;
}

// A logged-in passive client on a fake server whose login is already known.
struct TransferRig : PassiveRig {
    // The names of the completion events in the order they fired, so a test can check their
    // sequence and spot one that fired twice.
    std::vector<std::string> Order;

    void Start(bool canResume = true)
    {
        // The handlers capture this rig, so it must stay in place for as long as the client can
        // call them.
        StartLoggedIn([this](TSkiff& client) {
            client.OnFileReceived = [this](QObject*) { Order.push_back("received"); };
            client.OnFtpReady = [this](QObject*) { Order.push_back("ready"); };
            client.OnListingDone = [this](QObject*) { Order.push_back("listing"); };
            client.OnAborted = [this](QObject*) { Order.push_back("aborted"); };
        });
        H->Client.CanResume = canResume; // the plain login's server could not resume
        // Drops what the login recorded, so a test can compare Order with an exact list and count
        // only the infos of its own operation.
        Order.clear();
        H->Infos.clear();
    }
};

// ---- Resume and overwrite rules of a download ----

TEST(SkiffDownload, ResumeTable)
{
    // Each row is one download with its own local file, user answer and server behaviour. In the
    // first row 1000 bytes are on disk and SIZE says 5000, so REST 1000 goes out, the server sends
    // the other 4000 and the file ends at 5000. In the third the local file has 6000 bytes, more
    // than the remote one, so there is no REST and all 5000 bytes are fetched again.
    const struct {
        const char* Name;
        size_t LocalSize; // 0: no local file at all when Exists is false
        bool Exists;
        bool CanResume;
        const char* Answer;
        const char* SizeReply; // nullptr: no SIZE expected
        const char* Rest;      // nullptr: no REST expected
        bool Retr;
        size_t RemoteSize;
        size_t FinalSize;
        int ExpectInfo; // an info code that must appear (0: none)
        bool Received;
    } table[] = {
        {"resume the rest", 1000, true, true, "Resume", "213 5000", "REST 1000", true, 5000, 5000, 13, true},
        {"same size: nothing to do", 5000, true, true, "Resume", "213 5000", nullptr, false, 5000, 5000, 19, false},
        {"local longer: whole file", 6000, true, true, "Resume", "213 5000", nullptr, true, 5000, 5000, 16, true},
        // Without SIZE the rest is asked for from the local size; the
        // server's answer to REST and RETR decides.
        {"SIZE 502: the rest from the local size", 1000, true, true, "Resume", "502 no SIZE", "REST 1000", true, 5000, 5000, 0, true},
        {"SIZE 550: the rest from the local size", 1000, true, true, "Resume", "550 f.bin: Operation not permitted", "REST 1000", true, 5000, 5000, 0, true},
        {"server cannot resume", 1000, true, false, "Resume", nullptr, nullptr, false, 5000, 1000, 16, false},
        {"skip", 1000, true, true, "Cancel", nullptr, nullptr, false, 5000, 1000, 0, false},
        {"overwrite", 6000, true, true, "Overwrite", nullptr, nullptr, true, 5000, 5000, 0, true},
        {"new file", 0, false, true, "", nullptr, nullptr, true, 3000, 3000, 0, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        TransferRig rig;
        const std::string remote = Pattern(row.RemoteSize, 3);
        rig.Server.Expect("TYPE I").Reply("200 binary");
        if (row.SizeReply)
            rig.Server.Expect("SIZE f.bin").Reply(row.SizeReply);
        // Rows without RETR script no PASV either: the choice to transfer nothing must be made
        // before a data connection is prepared.
        if (row.Retr) {
            rig.Server.PassiveListen().Expect("PASV").ReplyPasv();
            // The server leaves out what the client already has. Without REST the offset is 0 even
            // when a local file exists, and the whole remote file is sent.
            const size_t offset = row.Rest ? row.LocalSize : 0;
            if (row.Rest)
                rig.Server.Expect(row.Rest).Reply("350 restarting");
            rig.Server.Expect("RETR f.bin")
                .Reply("150 Opening BINARY mode data connection for f.bin (" + std::to_string(row.RemoteSize - offset)
                       + " bytes).")
                .DataAccept()
                .DataSend(remote.substr(offset))
                .DataClose()
                .Reply("226 done");
        }
        rig.Start(row.CanResume);
        const QString local = rig.Local("f.bin");
        // Uses the same salt as the remote bytes, so a shorter local file is a true beginning of
        // the remote one and the resumed result can be compared as a whole.
        const std::string before = Pattern(row.LocalSize, 3).substr(0, row.LocalSize);
        if (row.Exists)
            WriteFile(local, before);
        std::vector<int> needs;
        // The client asks by calling the handler and reads the decision from value, which is
        // passed by reference.
        rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded need, std::string& value) {
            needs.push_back(need);
            value = row.Answer;
        };
        rig.Client().Download("f.bin", local.toStdString());
        EXPECT_FALSE(rig.Client().Busy) << "Download returns when it has ended";
        ASSERT_TRUE(rig.Idle());
        EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
        // An existing local file leads to exactly one question, and a new file to none, whatever
        // the server can do.
        EXPECT_EQ(needs, row.Exists ? std::vector<int>{3} : std::vector<int>{});
        const std::string after = ReadFile(local);
        EXPECT_EQ(after.size(), row.FinalSize);
        if (row.Retr) {
            EXPECT_EQ(after, remote);
        } else {
            EXPECT_EQ(after, before) << "untouched";
        }
        // A 0 in the table means that the row makes no claim about infos, not that none may
        // appear.
        if (row.ExpectInfo) {
            EXPECT_GT(rig.H->CountInfo(row.ExpectInfo), 0);
        }
        // Holds for the rows that transfer nothing as well: a skipped file is not a failed one.
        // What tells them apart is the "received" event, which must fire once after a RETR and not
        // at all without one.
        EXPECT_TRUE(rig.Client().LastDownloadOk);
        EXPECT_EQ(std::count(rig.Order.begin(), rig.Order.end(), "received"), row.Received ? 1 : 0);
        EXPECT_FALSE(rig.Client().LocalFileOpen);
        // The offset is still readable after the transfer has ended.
        if (row.Rest) {
            EXPECT_EQ(rig.Client().RestartOffset, static_cast<int64_t>(row.LocalSize));
        }
    }
}

TEST(SkiffDownload, RefusedRetrLeavesTheLocalFileAsItWas)
{
    // An empty answer leads to RETR just as Overwrite does. In both cases the old content may be
    // given up only once the server has accepted RETR, and here it answers 550 instead.
    for (const char* answer : {"Overwrite", ""}) {
        TransferRig rig;
        rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
            .Expect("RETR f.bin").Reply("550 No such file");
        rig.Start();
        const QString local = rig.Local("f.bin");
        WriteFile(local, "precious");
        rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded, std::string& value) { value = answer; };
        rig.Client().Download("f.bin", local.toStdString());
        ASSERT_TRUE(rig.Idle());
        EXPECT_EQ(ReadFile(local), "precious");
        EXPECT_FALSE(rig.Client().LastDownloadOk);
        ASSERT_FALSE(rig.H->Errors.empty());
        // The error carries the client's own text and not the words of the server's 550 line.
        EXPECT_EQ(rig.H->Errors.back(), (std::pair<int, std::string>{29, "Access denied or file not found"}));
    }
    // A file that did not exist before is not left behind empty.
    TransferRig rig;
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR f.bin").Reply("550 No such file");
    rig.Start();
    rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
    ASSERT_TRUE(rig.Idle());
    EXPECT_FALSE(QFile::exists(rig.Local("f.bin")));
}

TEST(SkiffDownload, SixtyFourBitSizesAndRestOffsets)
{
    TransferRig rig;
    // The sizes are only announced, so no file of five gigabytes is needed: the local file has
    // 1000 bytes and the server sends three more. 5,000,000,000 is above 2^32, so a value cut to
    // 32 bits would fail the checks below.
    rig.Server.Expect("TYPE I").Reply("200 binary").Expect("SIZE big.iso").Reply("213 5000000000")
        .PassiveListen().Expect("PASV").ReplyPasv().Expect("REST 1000").Reply("350 ok").Expect("RETR big.iso")
        .Reply("150 Opening (4999999000 bytes)").DataAccept().DataSend("xyz").DataClose().Reply("226 done");
    rig.Start();
    WriteFile(rig.Local("big.iso"), std::string(1000, 'b'));
    rig.Client().OnFtpNeedInfo = [](QObject*, TSkiffInfoNeeded, std::string& value) { value = "Resume"; };
    rig.Client().Download("big.iso", rig.Local("big.iso").toStdString());
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Client().RemoteSize, 5'000'000'000);
    // The amount announced is what remains after the offset: 5,000,000,000 - 1000 = 4,999,999,000.
    EXPECT_TRUE(rig.H->HasInfo(27, "4999999000"));
    // The count starts at the resume offset, so 1000 bytes on disk plus 3 received give 1003.
    EXPECT_EQ(rig.Client().BytesTransferred, 1003);
}

// In active mode some servers connect as soon as they have read PORT, before
// their reply: the connection is up before REST goes out, and the count must
// still start at the resume offset.
TEST(SkiffResume, ActiveDataConnectionMadeOnPortCountsFromTheOffset)
{
    const std::string whole = Pattern(5000, 9);
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        TransferRig rig;
        // ActiveConnect stands between PORT and its reply, and the pause gives the client time to
        // see the connection before "200 PORT ok" arrives. REST can therefore only go out with the
        // data connection already up. The SIZE reply is the remote size, 5000 for the download and
        // 1000 for the upload, so the offset is 1000 both ways.
        rig.Server.Expect("TYPE I").Reply("200 binary").Expect(download ? "SIZE f.bin" : "SIZE up.bin")
            .Reply("213 " + std::string(download ? "5000" : "1000")).ExpectPrefix("PORT 127,0,0,1,").ActiveConnect()
            .Pause(200).Reply("200 PORT ok").Expect("REST 1000").Reply("350 restarting");
        if (download)
            rig.Server.Expect("RETR f.bin").Reply("150 Opening (4000 bytes).").DataSend(whole.substr(1000))
                .DataClose().Reply("226 done");
        else
            rig.Server.Expect("STOR up.bin").Reply("150 send").DataReceiveAll().Reply("226 stored");
        rig.Start();
        // The rig is set up as a passive client; switching before the transfer makes it send PORT
        // in place of PASV.
        rig.Client().Passive = false;
        rig.Client().OnFtpNeedInfo = [](QObject*, TSkiffInfoNeeded, std::string& value) { value = "Resume"; };
        if (download) {
            WriteFile(rig.Local("f.bin"), whole.substr(0, 1000));
            rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
        } else {
            WriteFile(rig.Local("up.bin"), whole);
            rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
        }
        ASSERT_TRUE(rig.Idle());
        EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
        // The streamed text is evaluated only when the check fails, and then Errors has an entry,
        // so front() is not called on an empty list.
        EXPECT_TRUE(rig.H->Errors.empty()) << rig.H->Errors.front().first;
        // Only 4000 bytes cross the data connection in either direction; the other 1000 are the
        // offset.
        EXPECT_EQ(rig.Client().BytesTransferred, 5000);
        if (download) {
            EXPECT_TRUE(rig.Client().LastDownloadOk);
            EXPECT_EQ(ReadFile(rig.Local("f.bin")), whole);
        } else {
            EXPECT_TRUE(rig.Client().LastUploadOk);
            EXPECT_EQ(rig.Server.ReceivedData(), whole.substr(1000));
        }
    }
}

TEST(SkiffDownload, ALostDataConnectionIsAFailedDownload)
{
    TransferRig rig;
    // The data connection closes here just as it does after a complete file. Only the 426 in place
    // of a 226 tells the client that something is lacking, so the close alone must not count as
    // success.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR f.bin").Reply("150 go").DataAccept().DataSend("partial").DataClose()
        .Reply("426 Connection closed; transfer aborted.");
    rig.Start();
    rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
    ASSERT_TRUE(rig.Idle());
    EXPECT_FALSE(rig.Client().LastDownloadOk);
}

// Data trickling in small pieces leaves some receives of a series short, so
// the blocks after them must close up in the local file.
TEST(SkiffDownload, DataArrivingInSmallPiecesIsStoredInOrder)
{
    // Three million bytes in pieces of 1500 make 2000 pieces, enough for many receives to come
    // back partly filled.
    const std::string remote = Pattern(3'000'000, 5);
    TransferRig rig;
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR f.bin").Reply("150 go").DataAccept().DataSendSlow(remote, 1500, 0).DataClose()
        .Reply("226 done");
    rig.Start();
    rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
    ASSERT_TRUE(rig.Idle(20000));
    EXPECT_TRUE(rig.Client().LastDownloadOk);
    EXPECT_EQ(rig.Client().BytesTransferred, static_cast<int64_t>(remote.size()));
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two strings
    // of three million letters.
    EXPECT_TRUE(ReadFile(rig.Local("f.bin")) == remote) << "the local file differs from the data sent";
}

// ---- Listing ----

const std::string Listing = "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 .\r\n"
                            "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 ..\r\n"
                            "drwxr-xr-x   2 ftp ftp 4096 Jan 01  2024 pub\r\n"
                            "-rw-r--r--   1 ftp ftp 5000000000 Jan 01  2024 big.iso\r\n"
                            "-rw-r--r--   1 ftp ftp 12 Jan 01  2024 hello.txt\r\n";

TEST(SkiffList, EndsOnceWhateverTheOrderOfReplyAndClose)
{
    // A listing is over when both the data connection has closed and the final reply has arrived,
    // and either may come first. In the third row even the 150 arrives after the data has ended,
    // so the client must keep the early data and close until the replies catch up. The last row
    // cuts the text into pieces of a few bytes, so lines have to be joined across reads.
    const struct {
        const char* Name;
        std::function<void(FakeFtpServer&)> Script;
    } table[] = {
        {"150, data, close, 226",
         [](FakeFtpServer& s) { s.Reply("150 here").DataAccept().DataSend(Listing).DataClose().Reply("226 done"); }},
        {"150, data, 226, close",
         [](FakeFtpServer& s) {
             s.Reply("150 here").DataAccept().DataSend(Listing).Reply("226 done").Pause(100).DataClose();
         }},
        {"data, close, 150, 226",
         [](FakeFtpServer& s) {
             s.DataAccept().DataSend(Listing).DataClose().Pause(100).Reply("150 here").Reply("226 done");
         }},
        {"line split across reads",
         [](FakeFtpServer& s) { s.Reply("150 here").DataAccept().DataSendSlow(Listing, 7, 2).DataClose().Reply("226 done"); }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        TransferRig rig;
        // The part up to LIST is common to the rows; the row's own script continues from there.
        rig.Server.Expect("TYPE A").Reply("200 ascii").PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST");
        row.Script(rig.Server);
        rig.Start();
        rig.Client().List();
        ASSERT_TRUE(WaitFor([&] { return !rig.Order.empty() && !rig.Client().Busy; }));
        // Keeps events running after the completion. A second completion for the same listing
        // would otherwise come too late to be noticed by the exact comparison below.
        Pump(150);
        EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready", "listing"}));
        EXPECT_EQ(rig.Client().Operation, 14);
        ASSERT_EQ(rig.Client().Directories->Count(), 1) << "'.' and '..' are dropped";
        EXPECT_EQ(rig.Client().Directories->Field(0, TSkiffFileInfoList::colName), "pub");
        ASSERT_EQ(rig.Client().Files->Count(), 2);
        // Field returns text, so the size is compared as a string. It is above 2^32 and must come
        // through with all its digits.
        EXPECT_EQ(rig.Client().Files->Field(0, TSkiffFileInfoList::colSize), "5000000000");
        EXPECT_FALSE(rig.Client().FromCache);
    }
}

TEST(SkiffList, TypeIsSentOncePerTypeAndConnection)
{
    TransferRig rig;
    // Queues the server's side of one listing. The flag says whether TYPE A must come first, which
    // is so only when the connection is not in that type yet.
    auto listing = [&](bool type) {
        if (type)
            rig.Server.Expect("TYPE A").Reply("200 ascii");
        rig.Server.PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST").Reply("150 here").DataAccept()
            .DataSend(Listing).DataClose().Reply("226 done");
    };
    listing(true);
    listing(false);
    // Going from ASCII to binary needs a new TYPE, although two commands of the other type have
    // already been served on this connection.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv().Expect("RETR hello.txt")
        .Reply("150 go").DataAccept().DataSend("hi").DataClose().Reply("226 done");
    rig.Start();
    for (int i = 0; i < 2; ++i) {
        rig.Client().List();
        // Order is not cleared between the rounds, so the wait is for one more "listing" each
        // time: one after the first round, two after the second.
        ASSERT_TRUE(WaitFor([&] { return std::count(rig.Order.begin(), rig.Order.end(), "listing") == i + 1; }));
    }
    rig.Client().Download("hello.txt", rig.Local("hello.txt").toStdString());
    EXPECT_TRUE(ServerDone(rig.Server, 3000)) << rig.Server.Failures();
    EXPECT_EQ(ReadFile(rig.Local("hello.txt")), "hi");
}

TEST(SkiffList, APasvReplyNamingAnotherHostStillConnectsToTheControlPeer)
{
    TransferRig rig;
    // The reply carries the real port but an address the fake server does not listen on. The
    // listing can complete only if the client takes the port from the reply and the host from its
    // control connection.
    rig.Server.Expect("TYPE A").Reply("200 ascii").PassiveListen().Expect("PASV")
        .ReplyPasvWith("227 Entering Passive Mode (10,0,0,9,{p1},{p2})").Expect("LIST").Reply("150 here")
        .DataAccept().DataSend(Listing).DataClose().Reply("226 done");
    rig.Start();
    rig.Client().List();
    ASSERT_TRUE(WaitFor([&] { return !rig.Order.empty() && !rig.Client().Busy; }, 5000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Client().Files->Count(), 2);
    EXPECT_TRUE(rig.H->Errors.empty());
}

TEST(SkiffList, AnUnreadablePasvReplyIsError12)
{
    TransferRig rig;
    // A usable reply has six numbers, four for the address and two for the port. With only three
    // there is no port to connect to, so the listing must end with a single error and LIST is not
    // expected.
    rig.Server.Expect("TYPE A").Reply("200 ascii").Expect("PASV").Reply("227 Entering Passive Mode (1,2,3)");
    rig.Start();
    rig.Client().List();
    ASSERT_TRUE(rig.Idle());
    ASSERT_EQ(rig.H->Errors.size(), 1u);
    EXPECT_EQ(rig.H->Errors[0].first, 12);
}

TEST(SkiffList, ActiveModeListsOverPort)
{
    TransferRig rig;
    // Only the start of PORT is compared, because the last two numbers encode the client's
    // listening port, which can differ from run to run.
    rig.Server.Expect("TYPE A").Reply("200 ascii").ExpectPrefix("PORT 127,0,0,1,").Reply("200 ok").Expect("LIST")
        .Reply("150 here").ActiveConnect().DataSend(Listing).DataClose().Reply("226 done");
    rig.Start();
    rig.Client().Passive = false;
    rig.Client().List();
    ASSERT_TRUE(WaitFor([&] { return !rig.Order.empty() && !rig.Client().Busy; })) << rig.Server.Failures();
    EXPECT_EQ(rig.Client().Files->Count(), 2);
}

TEST(SkiffList, CachedListingSendsNothingAndStillCompletes)
{
    // The cache location depends on this variable, so the test points it at a temporary directory
    // and puts the old value back at the end. InitFtpCache is called after each change so that the
    // new location is taken up.
    const QByteArray previousHome = qgetenv("LANTERNBAY_HOME");
    QTemporaryDir home;
    qputenv("LANTERNBAY_HOME", home.path().toUtf8());
    InitFtpCache();
    TransferRig rig;
    // List is called twice below, but only one LIST is scripted: the second call has to manage
    // without the server.
    rig.Server.Expect("TYPE A").Reply("200 ascii").PassiveListen().Expect("PASV").ReplyPasv().Expect("LIST")
        .Reply("150 here").DataAccept().DataSend(Listing).DataClose().Reply("226 done").Pause(300);
    rig.Start();
    rig.Client().Cache = true;
    rig.Client().List(); // from the server; writes the cache
    ASSERT_TRUE(WaitFor([&] { return !rig.Order.empty() && !rig.Client().Busy; }));
    rig.Order.clear();
    rig.Client().List(); // from the cache
    // Even with the result at hand, the completion comes later through the event loop. Callers
    // therefore see the same sequence as with a server listing: List returns first, and the events
    // fire afterwards.
    EXPECT_TRUE(rig.Client().Busy) << "busy until its completion ran";
    EXPECT_FALSE(rig.Client().BeginOperation()) << "nothing can start before the cached completion";
    ASSERT_TRUE(WaitFor([&] { return !rig.Order.empty() && !rig.Client().Busy; }));
    EXPECT_TRUE(rig.Client().FromCache);
    EXPECT_EQ(rig.Order, (std::vector<std::string>{"ready", "listing"}));
    EXPECT_EQ(rig.Client().Files->Count(), 2);
    EXPECT_TRUE(ServerDone(rig.Server, 2000));
    // Counts LIST among all lines the server received; a total of 1 shows that the second call did
    // not reach it.
    int lists = 0;
    for (const auto& line : rig.Server.Lines())
        lists += line == "LIST";
    EXPECT_EQ(lists, 1);
    qputenv("LANTERNBAY_HOME", previousHome);
    InitFtpCache();
}

// ---- Upload ----

TEST(SkiffUpload, StoresTheWholeFileWhenTheRemoteOneIsEmpty)
{
    TransferRig rig;
    const std::string bytes = Pattern(300'000, 5);
    // SIZE answers 0, so there is nothing on the server to lose or to resume. The client must go
    // on to STOR without a question and without REST.
    rig.Server.Expect("TYPE I").Reply("200 binary").Expect("SIZE up.bin").Reply("213 0").PassiveListen()
        .Expect("PASV").ReplyPasv().Expect("STOR up.bin").Reply("150 send").DataAccept().DataReceiveAll()
        .Reply("226 stored");
    rig.Start();
    WriteFile(rig.Local("up.bin"), bytes);
    int asked = 0;
    rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded, std::string&) { ++asked; };
    rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rig.Server.ReceivedData(), bytes);
    EXPECT_EQ(rig.Client().BytesTransferred, 300'000);
    EXPECT_TRUE(rig.Client().LastUploadOk);
    // Nothing is resumed, so the announced amount is the full local size.
    EXPECT_TRUE(rig.H->HasInfo(27, "300000"));
}

// A name the caller's fresh listing lacks goes straight to STOR; the next
// upload without that knowledge asks SIZE again.
TEST(SkiffUpload, ANameKnownToBeNewIsNotAskedForItsSize)
{
    TransferRig rig;
    const std::string bytes = Pattern(20'000, 3);
    // One script serves both uploads. The first goes from TYPE straight to PASV and STOR; the
    // second starts with SIZE and needs no TYPE, since the connection is still in binary.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("STOR new.bin").Reply("150 send").DataAccept().DataReceiveAll().Reply("226 stored")
        .Expect("SIZE new.bin").Reply("213 20000");
    rig.Start();
    WriteFile(rig.Local("new.bin"), bytes);
    // Cancel makes the second upload end after SIZE, which is where the script ends too.
    std::string answer = "Cancel";
    int asked = 0;
    rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded, std::string& value) {
        ++asked;
        value = answer;
    };
    // NotListed is the caller's word that the name is new. It holds for this call only, and the
    // next call without it goes back to asking the server.
    rig.Client().Upload(rig.Local("new.bin").toStdString(), "new.bin", TSkiff::TUploadTarget::NotListed);
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(rig.Client().LastUploadOk);
    EXPECT_EQ(rig.Server.ReceivedData(), bytes);
    EXPECT_EQ(asked, 0);

    rig.Client().Upload(rig.Local("new.bin").toStdString(), "new.bin");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
    EXPECT_EQ(asked, 1); // the name is there now: the user is asked, and keeps it
}

// A server that cannot tell a file's size may still hold it: the user is
// asked before STOR (the name was not known to be new), and the next upload
// on the connection, sent without SIZE, is asked about by the caller.
TEST(SkiffUpload, ARefusedSizeStillAsksBeforeReplacing)
{
    TransferRig rig;
    const std::string bytes = Pattern(3000, 4);
    // After the first 502 the answer is Cancel, so no PASV follows for .htaccess. The second name
    // goes through the same refusal and is then stored.
    rig.Server.Expect("TYPE I").Reply("200 binary").Expect("SIZE .htaccess").Reply("502 SIZE not implemented")
        .Expect("SIZE .env").Reply("502 SIZE not implemented").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("STOR .env").Reply("150 send").DataAccept().DataReceiveAll().Reply("226 stored");
    rig.Start();
    WriteFile(rig.Local("up.bin"), bytes);
    // The handler picks the answer by the number of questions so far: the first gets Cancel, the
    // second Overwrite. A third question would make at() throw, so asking too often cannot pass
    // unnoticed.
    std::vector<std::string> answers = {"Cancel", "Overwrite"};
    std::vector<int64_t> sizes;
    rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded need, std::string& value) {
        EXPECT_EQ(need, needFileExists);
        sizes.push_back(rig.Client().RemoteUploadSize);
        value = answers.at(sizes.size() - 1);
    };
    rig.Client().Upload(rig.Local("up.bin").toStdString(), ".htaccess");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(rig.Client().LastUploadOk); // kept by choice
    // The first 502 switched SizeSupported off, and the client would send no further SIZE on this
    // connection. Setting it by hand brings the question to the server back, and the second 502
    // must switch it off again, as the last check shows.
    rig.Client().SizeSupported = true; // asked again, and this time overwritten
    rig.Client().Upload(rig.Local("up.bin").toStdString(), ".env");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
    // An unknown size is reported as -1, which keeps it apart from 0, the size of an empty remote
    // file.
    EXPECT_EQ(sizes, (std::vector<int64_t>{-1, -1})); // no size known
    EXPECT_EQ(rig.Server.ReceivedData(), bytes);
    EXPECT_FALSE(rig.Client().SizeSupported);
}

// Without a size from SIZE (502, or the 550 of a server that denies SIZE,
// or no SIZE sent once it was refused) a name the caller knows the server
// may hold is asked about, with the size the caller's listing gave to show
// and resume from; a 550 for a name nothing points to means a new file.
TEST(SkiffUpload, ANameTheServerMayHoldIsAskedAboutWhenSizeTellsNothing)
{
    using Target = TSkiff::TUploadTarget;
    const std::string bytes = Pattern(10'000, 6);
    const char* denied = "550 up.bin: Operation not permitted";
    // Kind and Listed are what the caller knows, with -1 for no size. With 4000 listed and 10,000
    // bytes on disk, Resume sends REST 4000 and then the remaining 6000 bytes. With -1 there is no
    // offset to resume from, so Resume has to fail instead of starting at a guessed place. Only
    // the Unknown row passes without a question, because there the 550 is taken to mean that the
    // file does not exist.
    const struct {
        const char* Name;
        Target Kind;
        int64_t Listed;
        const char* SizeReply; // nullptr: SIZE was refused for an earlier file, none is sent
        const char* Answer;
        int Asked;
        const char* Rest; // nullptr: no REST
        bool Stor;
        bool Ok;
    } rows[] = {
        {"550, listed: skip keeps the file", Target::MayExist, 4000, denied, "Cancel", 1, nullptr, false, true},
        {"550, listed: resume from the listed size", Target::MayExist, 4000, denied, "Resume", 1, "REST 4000", true, true},
        {"502, listed: resume from the listed size", Target::MayExist, 4000, "502 no SIZE", "Resume", 1, "REST 4000", true, true},
        {"550, hidden dot name: overwrite", Target::MayExist, -1, denied, "Overwrite", 1, nullptr, true, true},
        {"550, hidden dot name: no size to resume from", Target::MayExist, -1, denied, "Resume", 1, nullptr, false, false},
        {"550, nothing known: a new file, unasked", Target::Unknown, -1, denied, "Cancel", 0, nullptr, true, true},
        {"refused before, listed: resume from the listed size", Target::MayExist, 4000, nullptr, "Resume", 1, "REST 4000", true, true},
        {"refused before, listed: skip keeps the file", Target::MayExist, 4000, nullptr, "Cancel", 1, nullptr, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TransferRig rig;
        rig.Server.Expect("TYPE I").Reply("200 binary");
        // Without a SizeReply the only SIZE in the script is for first.bin; one sent for up.bin
        // would not match it.
        if (row.SizeReply)
            rig.Server.Expect("SIZE up.bin").Reply(row.SizeReply);
        else
            rig.Server.Expect("SIZE first.bin").Reply("502 no SIZE");
        // When nothing is to be stored, the script ends before PASV, so skipping a file or failing
        // to resume must not open a data connection.
        if (row.Stor) {
            rig.Server.PassiveListen().Expect("PASV").ReplyPasv();
            if (row.Rest)
                rig.Server.Expect(row.Rest).Reply("350 Restarting");
            rig.Server.Expect("STOR up.bin").Reply("150 send").DataAccept().DataReceiveAll().Reply("226 stored");
        }
        rig.Start();
        if (!row.SizeReply) {
            // The connection learns the refusal from the server, on a file
            // the user then skips.
            WriteFile(rig.Local("first.bin"), "x");
            rig.Client().OnFtpNeedInfo = [](QObject*, TSkiffInfoNeeded, std::string& value) { value = "Cancel"; };
            rig.Client().Upload(rig.Local("first.bin").toStdString(), "first.bin", Target::MayExist, 1);
            ASSERT_TRUE(rig.Idle());
        }
        WriteFile(rig.Local("up.bin"), bytes);
        std::vector<int64_t> shown;
        // Replaces the handler of the preparing upload, so shown holds only the questions about
        // up.bin.
        rig.Client().OnFtpNeedInfo = [&](QObject*, TSkiffInfoNeeded, std::string& value) {
            shown.push_back(rig.Client().RemoteUploadSize);
            value = row.Answer;
        };
        rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin", row.Kind, row.Listed);
        ASSERT_TRUE(rig.Idle());
        EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
        // Gives a command sent by mistake after the end time to reach the server before its last
        // line is read.
        Pump(50);
        // If up.bin caused neither SIZE nor STOR, the last line is still the SIZE for first.bin
        // from the preparing upload.
        EXPECT_EQ(rig.Server.Lines().back(), row.Stor ? "STOR up.bin" : row.SizeReply ? "SIZE up.bin" : "SIZE first.bin")
            << "nothing more sent";
        // Builds Asked copies of Listed: one question with 4000 gives {4000}, and no question
        // gives an empty vector. The parentheses matter, since braces would make a list of the two
        // numbers.
        EXPECT_EQ(shown, std::vector<int64_t>(static_cast<size_t>(row.Asked), row.Listed));
        EXPECT_EQ(rig.Client().LastUploadOk, row.Ok);
        if (row.Stor) {
            EXPECT_EQ(rig.Server.ReceivedData(), row.Rest ? bytes.substr(4000) : bytes);
        }
        // The one failing row must name the missing size as its reason, so the user can tell it
        // from a refusal by the server.
        if (!row.Ok) {
            ASSERT_FALSE(rig.H->Errors.empty());
            EXPECT_EQ(rig.H->Errors.back(), (std::pair<int, std::string>{28, TSkiff::NoResumeSizeText}));
        }
    }
}

TEST(SkiffUpload, ResumeSendsRestAndOnlyTheRest)
{
    TransferRig rig;
    const std::string bytes = Pattern(10'000, 1);
    // The server reports 4000 of the 10,000 bytes, so REST 4000 must come before STOR and only
    // 6000 bytes may follow on the data connection.
    rig.Server.Expect("TYPE I").Reply("200 binary").Expect("SIZE up.bin").Reply("213 4000").PassiveListen()
        .Expect("PASV").ReplyPasv().Expect("REST 4000").Reply("350 ok").Expect("STOR up.bin").Reply("150 send")
        .DataAccept().DataReceiveAll().Reply("226 stored");
    rig.Start();
    WriteFile(rig.Local("up.bin"), bytes);
    rig.Client().OnFtpNeedInfo = [](QObject*, TSkiffInfoNeeded, std::string& value) { value = "Resume"; };
    rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 2000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Server.ReceivedData(), bytes.substr(4000));
    EXPECT_TRUE(rig.Client().LastUploadOk);
}

TEST(SkiffUpload, AnErrorAfterThePreliminaryReplyClosesEverything)
{
    TransferRig rig;
    // The 550 to SIZE counts as a new file here, because the call gives no hint that the name
    // exists. The upload therefore reaches STOR without a question, and no handler is needed.
    rig.Server.Expect("TYPE I").Reply("200 binary").Expect("SIZE up.bin").Reply("550 none").PassiveListen()
        .Expect("PASV").ReplyPasv().Expect("STOR up.bin").Reply("150 send").DataAccept()
        .Reply("552 Quota exceeded").Pause(200);
    rig.Start();
    WriteFile(rig.Local("up.bin"), Pattern(50'000'000, 2)); // too much to be sent before the refusal
    rig.Client().Upload(rig.Local("up.bin").toStdString(), "up.bin");
    ASSERT_TRUE(rig.Idle(8000));
    EXPECT_FALSE(rig.Client().LastUploadOk);
    EXPECT_FALSE(rig.Client().LocalFileOpen);
    // The 552 comes over the control connection while data is still waiting to be sent. The client
    // has to close the data socket and the local file itself, as the rest of the file will not be
    // sent.
    EXPECT_EQ(rig.Client().DataSocket->SocketHandle, WinSock::INVALID_SOCKET);
    ASSERT_FALSE(rig.H->Errors.empty());
    EXPECT_EQ(rig.H->Errors.back().first, 29);
}

TEST(SkiffUpload, AMissingLocalFileSendsNothing)
{
    TransferRig rig;
    // Nothing is scripted beyond the login: the missing file is found out locally and must be
    // reported as exactly one error.
    rig.Start();
    rig.Client().Upload(rig.Local("nothing-here").toStdString(), "x");
    ASSERT_TRUE(rig.Idle());
    ASSERT_EQ(rig.H->Errors.size(), 1u);
    EXPECT_EQ(rig.H->Errors[0].first, 20);
    EXPECT_FALSE(rig.Client().LastUploadOk);
}

// ---- Abort ----

TEST(SkiffAbort, ADownloadAbortSendsTheTelnetSequenceAndAbor)
{
    TransferRig rig;
    rig.Server.SetStepTimeout(8000);
    // The abort is expected as one urgent byte followed by a line that begins with 0xFF. Two
    // replies come back, the 426 that ends RETR and the 226 that answers ABOR, and the client must
    // read both. The NOOP after them is sent by the client itself; no call in this test asks for
    // it.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR big.bin").Reply("150 go").DataAccept().DataSendSlow(Pattern(2'000'000), 4096, 5)
        .ExpectUrgent(1).ExpectPrefix("\xff").Reply("426 Transfer aborted").Reply("226 ABOR ok").Expect("NOOP").Reply("200 NOOP ok").Pause(200);
    rig.Start();
    bool started = false;
    rig.Client().OnFtpInfo = [&](QObject*, FtpInfo code, const std::string&) {
        // The abort must hit a running transfer, so it waits for this info, and the flag keeps a
        // later one from starting a second abort.
        if (code == 27 && !started) {
            started = true;
            // Download returns only when it has ended, so the abort has to come from the events
            // handled meanwhile. Queuing it also keeps it out of the client's own report call.
            QMetaObject::invokeMethod(&rig.Client(), [&] { rig.Client().Abort(); }, Qt::QueuedConnection);
        }
    };
    rig.Client().Download("big.bin", rig.Local("big.bin").toStdString());
    ASSERT_TRUE(rig.Idle(8000));
    EXPECT_TRUE(ServerDone(rig.Server, 4000)) << rig.Server.Failures();
    // 0xF2 is the Telnet data mark, which travels as the urgent byte.
    EXPECT_EQ(rig.Server.UrgentData(), (std::vector<std::string>{"\xf2"}));
    // 0xFF 0xF4 is Telnet's "interrupt process". The test wants it at the very start of the line
    // that holds ABOR; rfind with position 0 matches only there.
    bool abor = false;
    for (const auto& line : rig.Server.Lines())
        abor |= line.find("ABOR") != std::string::npos && line.rfind("\xff\xf4", 0) == 0;
    EXPECT_TRUE(abor) << "IAC IP precedes ABOR";
    EXPECT_EQ(std::count(rig.Order.begin(), rig.Order.end(), "aborted"), 1);
    // An abort the user asked for does not count as a failed download. It is told apart by the
    // "aborted" event, which must fire exactly once.
    EXPECT_TRUE(rig.Client().LastDownloadOk);
    EXPECT_FALSE(rig.Client().Aborting);
}

// The server may finish the transfer before the abort takes hold: its 226,
// the end of the data and only then ABOR's own reply. The transfer ends on
// the last of these, whole, and the next command gets its own reply.
TEST(SkiffAbort, ATransferThatEndedFirstStillWaitsForAborsReply)
{
    const std::string remote = Pattern(300'000, 3);
    TransferRig rig;
    rig.Server.SetStepTimeout(8000);
    // The server sends 100,000 bytes, waits for the abort, and then sends the other 200,000 and
    // its 226 as if nothing had happened. The data connection closes 100 ms later and ABOR's 225
    // follows after another 200 ms. Neither the 226 nor the close may therefore end the wait.
    rig.Server.Expect("TYPE I").Reply("200 binary").PassiveListen().Expect("PASV").ReplyPasv()
        .Expect("RETR f.bin").Reply("150 go").DataAccept().DataSend(remote.substr(0, 100'000))
        .ExpectUrgent(1).ExpectPrefix("\xff").DataSend(remote.substr(100'000)).Reply("226 Transfer complete.")
        .Pause(100).DataClose().Pause(200).Reply("225 No transfer to ABOR.")
        .Expect("NOOP").Reply("200 NOOP ok").Expect("CWD /pub").Reply("250 \"/pub\" is the current directory");
    rig.Start();
    rig.Client().TimeOut = 60; // an abort left waiting for ABOR's reply would outlast the test
    bool asked = false, returned = false;
    rig.Client().OnFtpInfo = [&](QObject*, FtpInfo code, const std::string&) {
        if (code == 27 && !asked) {
            asked = true;
            // returned is set only after Abort has come back, so it shows that the wait for ABOR's
            // reply is over and not merely that the abort was asked for.
            QMetaObject::invokeMethod(&rig.Client(), [&] {
                rig.Client().Abort();
                returned = true;
            }, Qt::QueuedConnection);
        }
    };
    rig.Client().Download("f.bin", rig.Local("f.bin").toStdString());
    ASSERT_TRUE(WaitFor([&] { return returned; }, 8000)) << "the abort still waits for ABOR's reply";
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(rig.Client().LastDownloadOk);
    EXPECT_TRUE(ReadFile(rig.Local("f.bin")) == remote) << "the local file differs from the data sent";
    // The file arrived whole, so this ends as a normal download and the "aborted" event must not
    // fire.
    EXPECT_EQ(std::count(rig.Order.begin(), rig.Order.end(), "aborted"), 0);
    // Checks that replies still belong to their commands. If the 225 or the NOOP's 200 were left
    // unread, CWD would take it for its own answer and the directory would not be read from the
    // 250 line.
    rig.Client().ChangeDirectory("/pub");
    ASSERT_TRUE(rig.Idle());
    EXPECT_TRUE(ServerDone(rig.Server, 4000)) << rig.Server.Failures();
    EXPECT_EQ(rig.Client().CurrentDirectory, "/pub");
    EXPECT_TRUE(rig.H->Errors.empty());
}

} // namespace
} // namespace lb::test
