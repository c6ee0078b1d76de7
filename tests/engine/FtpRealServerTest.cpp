// The client against real servers (vsftpd and pyftpdlib on 127.0.0.1):
// login, listings, transfers in both data-connection modes, resume, folder
// and file commands, permissions and ftp:// addresses, checked on disk.
#include "SkiffHarness.h"

#include "engine/FtpCache.h"
#include "support/RealFtpServers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lb::test {
namespace {

constexpr int kCommandMs = 5000;
constexpr int kTransferMs = 30000;

std::string ReadBytes(const std::string& Path)
{
    QFile file(QString::fromStdString(Path));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing " + Path + ">";
    return file.readAll().toStdString();
}

bool WriteBytes(const std::string& Path, const std::string& Bytes)
{
    QFile file(QString::fromStdString(Path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(Bytes.data(), static_cast<qint64>(Bytes.size())) == static_cast<qint64>(Bytes.size());
}

std::string RandomBytes(size_t Count)
{
    std::string bytes(Count, '\0');
    std::vector<quint32> words((Count + 3) / 4);
    QRandomGenerator::global()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    std::copy_n(reinterpret_cast<const char*>(words.data()), Count, bytes.data());
    return bytes;
}

// Compares without printing megabytes when they differ.
::testing::AssertionResult SameBytes(const std::string& Expected, const std::string& Actual)
{
    if (Expected == Actual)
        return ::testing::AssertionSuccess();
    const auto diff = std::mismatch(Expected.begin(), Expected.end(), Actual.begin(), Actual.end());
    return ::testing::AssertionFailure() << "expected " << Expected.size() << " bytes, got " << Actual.size()
                                         << ", first difference at " << (diff.first - Expected.begin());
}

mode_t ModeOf(const std::string& Path)
{
    struct stat info {};
    if (::stat(Path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// A harness that also records the completion events and answers the
// client's questions from a table (need code -> answer).
struct RealSkiff : SkiffHarness {
    std::map<int, std::string> Answers;
    std::vector<std::pair<int, std::string>> Asked; // need code, proposal

    RealSkiff(uint16_t Port, bool Passive, bool AnswerQuestions) : SkiffHarness(Port)
    {
        Client.Passive = Passive;
        Client.Cache = false;
        const auto record = [this](const char* Name) { return [this, Name](QObject*) { Events.push_back(Name); }; };
        Client.OnListingDone = record("listed");
        Client.OnFileReceived = record("received");
        Client.OnFileStored = record("stored");
        Client.OnDirectoryChanged = record("cwd");
        Client.OnDirectoryCreated = record("mkd");
        Client.OnDirectoryDeleted = record("rmd");
        Client.OnFileDeleted = record("dele");
        Client.OnFileRenamed = record("renamed");
        if (AnswerQuestions)
            Client.OnFtpNeedInfo = [this](QObject*, TSkiffInfoNeeded Need, std::string& Value) {
                Asked.emplace_back(Need, Value);
                if (const auto answer = Answers.find(Need); answer != Answers.end())
                    Value = answer->second;
            };
    }

    int Count(const std::string& Event) const
    {
        return static_cast<int>(std::count(Events.begin(), Events.end(), Event));
    }
    bool LoggedCommand(const std::string& Command) const
    {
        return std::any_of(Infos.begin(), Infos.end(),
                           [&](const auto& info) { return info.first == 4 && info.second.rfind(Command, 0) == 0; });
    }
    // The protocol log (commands and replies), for failure messages.
    std::string Log() const
    {
        std::string text;
        for (const auto& [code, line] : Infos) {
            if (code != 3 && code != 4)
                continue;
            const size_t end = line.find_last_not_of(" \r\n");
            text += (code == 4 ? "> " : "< ") + line.substr(0, end == std::string::npos ? 0 : end + 1) + "\n";
        }
        for (const auto& [code, line] : Errors)
            text += "error " + std::to_string(code) + " " + line + "\n";
        return text;
    }
    bool Idle(int TimeoutMs = kCommandMs)
    {
        return WaitFor([this] { return !Client.Busy; }, TimeoutMs);
    }
    // Runs one command that ends by its posted completion; true when it
    // ended without an error report.
    template <class Command>
    bool Run(Command&& Start, int TimeoutMs = kCommandMs)
    {
        const size_t errorsBefore = Errors.size();
        Start();
        return Idle(TimeoutMs) && Errors.size() == errorsBefore;
    }
};

// Every test gets its own LANTERNBAY_HOME (the listing cache lives there)
// and its own local folder.
class FtpRealServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        if (qEnvironmentVariableIsSet("LANTERNBAY_HOME"))
            OldHome = qgetenv("LANTERNBAY_HOME");
        qputenv("LANTERNBAY_HOME", (Temp.path() + "/home").toUtf8());
        InitFtpCache();
        ASSERT_TRUE(QDir(Temp.path()).mkpath("local"));
    }

    void TearDown() override
    {
        if (OldHome)
            qputenv("LANTERNBAY_HOME", *OldHome);
        else
            qunsetenv("LANTERNBAY_HOME");
    }

    std::string Local(const std::string& Name) const { return Temp.path().toStdString() + "/local/" + Name; }

    static std::unique_ptr<RealSkiff> LoggedIn(const RealFtpServer& Server, const std::string& User,
                                               const std::string& Password, bool Passive = true)
    {
        auto h = std::make_unique<RealSkiff>(Server.Port(), Passive, true);
        h->Client.Username = User;
        h->Client.Password = Password;
        if (!h->ConnectAndWait())
            return nullptr;
        return h;
    }

    QTemporaryDir Temp;
    std::optional<QByteArray> OldHome;
};

// ---------------------------------------------------------------- login

// Logs in and checks what the login found out: a UNIX listing style, the
// folder as the server names it and resume support.
void ExpectUnixLoginWithResume(const RealFtpServer& Server, const char* User, const char* Password)
{
    RealSkiff h(Server.Port(), true, false);
    h.Client.Username = User;
    h.Client.Password = Password;
    ASSERT_TRUE(h.ConnectAndWait()) << h.Log();
    EXPECT_TRUE(h.Client.Connected);
    EXPECT_EQ(h.Client.ServerType, ftpstUNIX);
    EXPECT_EQ(h.Client.CurrentDirectory, "/");
    EXPECT_TRUE(h.Client.CanResume) << h.Log();
    EXPECT_TRUE(h.Errors.empty()) << h.Log();
    EXPECT_EQ(h.Count("loggedin"), 1);
    EXPECT_FALSE(h.Client.Busy);
}

TEST_F(FtpRealServer, AnonymousLoginToVsftpd)
{
    std::string why;
    auto srv = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    ExpectUnixLoginWithResume(*srv, "anonymous", "tester@example.invalid");
}

// pyftpdlib refuses REST while the type is ASCII: the probe must still find
// out that it can resume.
TEST_F(FtpRealServer, UserLoginToPyftpd)
{
    std::string why;
    auto srv = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(srv, why);
    ExpectUnixLoginWithResume(*srv, "tester", "s3cret");
}

TEST_F(FtpRealServer, RefusedPasswordEndsTheConnectionOnce)
{
    std::string why;
    auto srv = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(srv, why);

    RealSkiff h(srv->Port(), true, false); // nobody answers questions
    h.Client.Username = "tester";
    h.Client.Password = "wrong";
    h.Client.Retries = 0;
    h.Client.Connect();
    ASSERT_TRUE(WaitFor([&] { return h.Quits > 0; }, kCommandMs));
    Pump(300); // a loop would send USER again meanwhile
    EXPECT_EQ(h.Quits, 1);
    ASSERT_EQ(h.Errors.size(), 1u);
    EXPECT_EQ(h.Errors[0].first, 26);
    EXPECT_EQ(std::count_if(h.Infos.begin(), h.Infos.end(),
                            [](const auto& info) { return info.first == 4 && info.second.rfind("USER ", 0) == 0; }),
              1);
    EXPECT_FALSE(h.Client.LoggedIn);
    EXPECT_FALSE(h.Client.Connected);
    EXPECT_FALSE(h.Client.Busy);
    EXPECT_EQ(h.Count("loggedin"), 0);
}

// ---------------------------------------------------------------- vsftpd, both data modes

class FtpRealVsftpd : public FtpRealServer, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        FtpRealServer::SetUp();
        std::string why;
        Srv = VsftpdServer::Start(&why);
        LB_REQUIRE_SERVER(Srv, why);
        H = LoggedIn(*Srv, "anonymous", "tester@example.invalid", GetParam());
        ASSERT_TRUE(H) << "no login to vsftpd";
    }

    std::unique_ptr<VsftpdServer> Srv;
    std::unique_ptr<RealSkiff> H;
};

TEST_P(FtpRealVsftpd, ListsTheRootWithNamesKindsAndSizes)
{
    ASSERT_TRUE(H->Run([&] { H->Client.List(); }));
    EXPECT_EQ(H->Count("listed"), 1);
    EXPECT_FALSE(H->Client.FromCache);
    EXPECT_TRUE(H->LoggedCommand(GetParam() ? "PASV" : "PORT 127,0,0,1,")) << H->Log();
    const TSkiffFileInfoList& files = *H->Client.Files;
    const TSkiffFileInfoList& folders = *H->Client.Directories;
    EXPECT_EQ(files.Count(), 1);
    const int hello = files.IndexOfName("hello.txt");
    ASSERT_GE(hello, 0);
    EXPECT_EQ(files.Field(hello, TSkiffFileInfoList::colName), "hello.txt");
    EXPECT_EQ(files.Field(hello, TSkiffFileInfoList::colSize), "28");
    EXPECT_EQ(files.Field(hello, TSkiffFileInfoList::colAttributes).substr(0, 1), "-");
    for (const char* name : {"pub", "upload"}) {
        SCOPED_TRACE(name);
        const int at = folders.IndexOfName(name);
        ASSERT_GE(at, 0);
        EXPECT_EQ(folders.Field(at, TSkiffFileInfoList::colName), name);
        EXPECT_EQ(folders.Field(at, TSkiffFileInfoList::colAttributes).substr(0, 1), "d");
    }
    EXPECT_LT(folders.IndexOfName("hello.txt"), 0);
    EXPECT_LT(files.IndexOfName("pub"), 0);
}

TEST_P(FtpRealVsftpd, DownloadIsByteIdentical)
{
    const std::string big = RandomBytes(3 * 1024 * 1024 + 17);
    ASSERT_TRUE(Srv->AddFile("pub/big.bin", big));
    const struct {
        const char* Remote;
        std::string Expected;
    } table[] = {
        {"hello.txt", "Hello from the test server\r\n"},
        {"/pub/big.bin", big},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Remote);
        const std::string local = Local(QFileInfo(row.Remote).fileName().toStdString());
        const int before = H->Count("received");
        H->Client.Download(row.Remote, local); // returns when done
        EXPECT_FALSE(H->Client.Busy);
        EXPECT_TRUE(H->Client.LastDownloadOk);
        EXPECT_EQ(H->Count("received"), before + 1);
        EXPECT_TRUE(SameBytes(row.Expected, ReadBytes(local)));
    }
    EXPECT_TRUE(H->Errors.empty());
}

// Blanks at either end of a name are the name's: listed with them, the files
// download.
TEST_P(FtpRealVsftpd, NamesWithLeadingAndTrailingBlanksListAndDownload)
{
    ASSERT_TRUE(Srv->AddFile("pub/ leading.txt", "lead"));
    ASSERT_TRUE(Srv->AddFile("pub/trailing.txt ", "trail"));
    ASSERT_TRUE(H->Run([&] { H->Client.ChangeDirectory("/pub"); })) << H->Log();
    ASSERT_TRUE(H->Run([&] { H->Client.List(); })) << H->Log();
    for (const auto& [name, content] : {std::pair<std::string, std::string>{" leading.txt", "lead"},
                                        std::pair<std::string, std::string>{"trailing.txt ", "trail"}}) {
        SCOPED_TRACE("'" + name + "'");
        EXPECT_GE(H->Client.Files->IndexOfName(name), 0) << H->Log();
        const std::string local = Local(name == " leading.txt" ? "leading" : "trailing");
        H->Client.Download(name, local);
        EXPECT_TRUE(H->Client.LastDownloadOk) << H->Log();
        EXPECT_EQ(ReadBytes(local), content);
    }
}

TEST_P(FtpRealVsftpd, RefusedTransfersAreFailuresAndKeepLocalFiles)
{
    // A missing remote file: nothing is created locally, an existing local
    // file is not emptied by "Overwrite".
    H->Answers[3] = "Overwrite";
    H->Client.Download("/pub/missing.bin", Local("new.bin"));
    EXPECT_FALSE(H->Client.LastDownloadOk);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Local("new.bin"))));
    ASSERT_TRUE(WriteBytes(Local("kept.bin"), "keep me"));
    H->Client.Download("/pub/missing.bin", Local("kept.bin"));
    EXPECT_FALSE(H->Client.LastDownloadOk);
    EXPECT_EQ(ReadBytes(Local("kept.bin")), "keep me");

    // The root is read-only for anonymous users: STOR is refused.
    EXPECT_FALSE(H->Run([&] { H->Client.Upload(Local("kept.bin"), "/refused.bin"); }));
    EXPECT_FALSE(H->Client.LastUploadOk);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Srv->Root() + "/refused.bin")));
    // The completion still fires OnFileStored: the outcome flag tells.

    ASSERT_EQ(H->Errors.size(), 3u) << H->Log();
    for (const auto& error : H->Errors)
        EXPECT_EQ(error.first, 29);
    EXPECT_FALSE(H->Client.Busy);
}

// On loopback the server may finish sending before ABOR reaches it; either
// way the abort must leave the control connection in step.
TEST_P(FtpRealVsftpd, AbortedDownloadLeavesTheClientInStep)
{
    const std::string big = RandomBytes(48 * 1024 * 1024);
    ASSERT_TRUE(Srv->AddFile("pub/huge.bin", big));
    int aborted = 0;
    H->Client.OnAborted = [&](QObject*) { ++aborted; };
    // Aborts once the first megabyte has arrived, from the event loop that
    // the download's own wait runs.
    QTimer watch;
    bool asked = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!asked && H->Client.BytesTransferred > 1024 * 1024) {
            asked = true;
            H->Client.Abort();
        }
    });
    watch.start(1);
    H->Client.Download("/pub/huge.bin", Local("huge.bin"));
    watch.stop();
    ASSERT_TRUE(asked) << "the download ended before the abort";
    ASSERT_TRUE(H->Idle()) << H->Log();
    EXPECT_LE(aborted, 1) << H->Log();
    EXPECT_TRUE(H->Errors.empty()) << H->Log();
    const qint64 got = QFileInfo(QString::fromStdString(Local("huge.bin"))).size();
    if (aborted == 1) {
        EXPECT_LT(got, static_cast<qint64>(big.size()));
    } else {
        // Not stopped in time: then the file is whole (compared without a
        // diff of 48 MB on failure).
        EXPECT_EQ(got, static_cast<qint64>(big.size()));
        EXPECT_TRUE(ReadBytes(Local("huge.bin")) == big);
        EXPECT_TRUE(H->Client.LastDownloadOk);
    }

    // Every reply to the aborted transfer is consumed: the next commands get
    // their own replies.
    ASSERT_TRUE(H->Run([&] { H->Client.ChangeDirectory("/pub"); })) << H->Log();
    EXPECT_EQ(H->Client.CurrentDirectory, "/pub") << H->Log();
    ASSERT_TRUE(H->Run([&] { H->Client.List(); })) << H->Log();
    EXPECT_GE(H->Client.Files->IndexOfName("readme.txt"), 0);
    H->Client.Download("readme.txt", Local("readme.txt"));
    EXPECT_TRUE(H->Client.LastDownloadOk);
    EXPECT_EQ(ReadBytes(Local("readme.txt")), "read me\n");
}

TEST_P(FtpRealVsftpd, UploadsSmallAndLargeFilesByteIdentical)
{
    const struct {
        const char* Name;
        std::string Bytes;
    } table[] = {
        {"small.txt", "a small file\n"},
        {"large.bin", RandomBytes(20 * 1024 * 1024)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(WriteBytes(Local(row.Name), row.Bytes));
        ASSERT_TRUE(H->Run([&] { H->Client.Upload(Local(row.Name), std::string("/upload/") + row.Name); },
                           kTransferMs));
        EXPECT_TRUE(H->Client.LastUploadOk);
        EXPECT_TRUE(SameBytes(row.Bytes, ReadBytes(Srv->UploadDir() + "/" + row.Name)));
    }
    EXPECT_EQ(H->Count("stored"), 2);
}

// A slow link: after the last block the sockets still hold megabytes for
// the server. That data leaving is progress, not silence: the upload ends
// with the server's confirmation, and a stop ends it at once, both without a
// time-out and with the connection kept.
TEST_F(FtpRealServer, UploadsOverASlowLinkOutlastTheTimeOut)
{
    constexpr int64_t kRate = 1'000'000; // bytes per second
    std::string why;
    auto srv = VsftpdServer::Start(&why, kRate);
    LB_REQUIRE_SERVER(srv, why);
    const std::string bytes = RandomBytes(4 * 1024 * 1024);
    ASSERT_TRUE(WriteBytes(Local("slow.bin"), bytes));
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        auto h = LoggedIn(*srv, "anonymous", "tester@example.invalid", passive);
        ASSERT_TRUE(h);
        h->Client.TimeOut = 2;
        // Whole: the server's confirmation comes long after the last block.
        const std::string whole = std::string("/upload/whole-") + (passive ? "p" : "a") + ".bin";
        ASSERT_TRUE(h->Run([&] { h->Client.Upload(Local("slow.bin"), whole); }, kTransferMs)) << h->Log();
        EXPECT_TRUE(h->Client.LastUploadOk);
        EXPECT_TRUE(SameBytes(bytes, ReadBytes(srv->Root() + whole)));
        // Stopped halfway, with megabytes in the sockets: no time-out either.
        h->Client.BytesTransferred = 0; // still the count of the upload before
        QTimer watch;
        bool asked = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!asked && h->Client.BytesTransferred >= static_cast<int64_t>(bytes.size() / 2)) {
                asked = true;
                h->Client.Abort();
            }
        });
        watch.start(1);
        ASSERT_TRUE(h->Run([&] { h->Client.Upload(Local("slow.bin"), "/upload/stopped.bin"); }, kTransferMs))
            << h->Log();
        watch.stop();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(h->Client.LastUploadOk);
        EXPECT_LT(QFileInfo(QString::fromStdString(srv->Root() + "/upload/stopped.bin")).size(),
                  static_cast<qint64>(bytes.size()));
        EXPECT_TRUE(h->Client.Connected) << h->Log();
        EXPECT_EQ(h->Quits, 0);
    }
}

// The socket takes far more than the server reads in one TimeOut, and says
// it has room again only once a good part of that has gone: the bytes it
// passes on meanwhile are progress from the first block on, not only after
// the last. Both modes run side by side, each in a session of its own.
TEST_F(FtpRealServer, SlowUploadsLongerThanTheSocketBuffersOutlastTheTimeOut)
{
    constexpr int64_t kRate = 100'000; // bytes per second
    // The system would let the send buffer grow to megabytes; this size
    // keeps the wait for room (about 5 s) longer than TimeOut and the test
    // short.
    static constexpr int kSendBuffer = 768 * 1024;
    std::string why;
    auto srv = VsftpdServer::Start(&why, kRate);
    LB_REQUIRE_SERVER(srv, why);
    const std::string bytes = RandomBytes(2 * 1024 * 1024);
    ASSERT_TRUE(WriteBytes(Local("slow.bin"), bytes));
    std::vector<std::unique_ptr<RealSkiff>> sessions;
    for (const bool passive : {true, false}) {
        auto h = LoggedIn(*srv, "anonymous", "tester@example.invalid", passive);
        ASSERT_TRUE(h);
        h->Client.TimeOut = 4;
        TSkiff& client = h->Client;
        const auto record = client.OnFtpInfo;
        // A passive data socket exists once STOR goes out; an active one is
        // accepted later from the listening socket, whose size it inherits.
        // Once the whole file is in the socket, the server's own buffers
        // (which loopback lets grow without bound) hold bytes no client
        // can watch: that wait gets the usual bound.
        client.OnFtpInfo = [&client, record, size = bytes.size()](QObject* sender, FtpInfo info,
                                                                  const std::string& text) {
            for (TSkiffSocket* socket : {client.DataSocket, client.ListenSocket})
                if (info == infoCommand && socket->SocketHandle != WinSock::INVALID_SOCKET)
                    ::setsockopt(socket->SocketHandle, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
            if (info == infoUploadBurst && client.UploadSent() == static_cast<int64_t>(size))
                client.TimeOut = 20;
            record(sender, info, text);
        };
        client.Upload(Local("slow.bin"), std::string("/upload/") + (passive ? "p" : "a") + ".bin");
        sessions.push_back(std::move(h));
    }
    for (const auto& h : sessions) {
        const std::string remote = h->Client.RemoteFile;
        SCOPED_TRACE(remote);
        ASSERT_TRUE(h->Idle(60'000)) << h->Log();
        EXPECT_TRUE(h->Errors.empty()) << h->Log();
        EXPECT_TRUE(h->Client.LastUploadOk);
        EXPECT_TRUE(h->Client.Connected);
        EXPECT_TRUE(SameBytes(bytes, ReadBytes(srv->Root() + remote)));
    }
}

TEST_P(FtpRealVsftpd, ResumesAHalfDownloadedFileWithRest)
{
    const std::string whole = RandomBytes(1024 * 1024 + 3);
    ASSERT_TRUE(Srv->AddFile("pub/part.bin", whole));
    const size_t half = whole.size() / 2;
    const std::string local = Local("part.bin");
    ASSERT_TRUE(WriteBytes(local, whole.substr(0, half)));

    H->Answers[3] = "Resume";
    H->Client.Download("/pub/part.bin", local);
    ASSERT_EQ(H->Asked.size(), 1u);
    EXPECT_EQ(H->Asked[0].first, 3);
    EXPECT_TRUE(H->Client.LastDownloadOk);
    EXPECT_TRUE(H->Errors.empty());
    EXPECT_TRUE(H->LoggedCommand("REST " + std::to_string(half)));
    EXPECT_EQ(H->Client.RestartOffset, static_cast<int64_t>(half));
    // Counted from the offset on: the whole file's size at the end.
    EXPECT_EQ(H->Client.BytesTransferred, static_cast<int64_t>(whole.size()));
    EXPECT_TRUE(SameBytes(whole, ReadBytes(local)));
}

TEST_P(FtpRealVsftpd, FolderAndFileCommandsChangeTheDisk)
{
    const std::string up = Srv->UploadDir();
    ASSERT_TRUE(WriteBytes(Local("a.txt"), "to be moved\n"));
    ASSERT_TRUE(H->Run([&] { H->Client.ChangeDirectory("/upload"); }));
    EXPECT_EQ(H->Client.CurrentDirectory, "/upload");
    ASSERT_TRUE(H->Run([&] { H->Client.Upload(Local("a.txt"), "a.txt"); }));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(up + "/a.txt")));

    ASSERT_TRUE(H->Run([&] { H->Client.MakeDirectory("sub"); }));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(up + "/sub")).isDir());
    EXPECT_EQ(H->Count("mkd"), 1);

    ASSERT_TRUE(H->Run([&] { H->Client.Rename("a.txt", "b.txt"); }));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(up + "/a.txt")));
    EXPECT_EQ(ReadBytes(up + "/b.txt"), "to be moved\n");

    // A target that exists is renamed over only when the answer says so.
    ASSERT_TRUE(WriteBytes(Local("taken.txt"), "taken\n"));
    ASSERT_TRUE(H->Run([&] { H->Client.Upload(Local("taken.txt"), "taken.txt"); }));
    ASSERT_TRUE(H->Run([&] { H->Client.Rename("b.txt", "taken.txt"); }));
    ASSERT_FALSE(H->Asked.empty());
    EXPECT_EQ(H->Asked.back().first, 6);
    EXPECT_EQ(ReadBytes(up + "/taken.txt"), "taken\n");
    EXPECT_EQ(ReadBytes(up + "/b.txt"), "to be moved\n");

    const QStringList names{"b.txt"};
    ASSERT_TRUE(H->Run([&] { H->Client.MoveFiles(&names, "sub"); })) << H->Log();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(up + "/b.txt")));
    EXPECT_EQ(ReadBytes(up + "/sub/b.txt"), "to be moved\n");
    EXPECT_EQ(H->Count("renamed"), 2);

    ASSERT_TRUE(H->Run([&] { H->Client.DeleteFile("sub/b.txt"); }));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(up + "/sub/b.txt")));
    EXPECT_EQ(H->Count("dele"), 1);

    ASSERT_TRUE(H->Run([&] { H->Client.RemoveDirectory("sub"); }));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(up + "/sub")));
    EXPECT_EQ(H->Count("rmd"), 1);

    // A refused command reports its error and leaves the client usable.
    EXPECT_FALSE(H->Run([&] { H->Client.RemoveDirectory("no-such-folder"); }));
    ASSERT_FALSE(H->Errors.empty());
    EXPECT_EQ(H->Errors.back().first, 29);
    EXPECT_TRUE(H->Run([&] { H->Client.List(); }));
    EXPECT_EQ(H->Client.Directories->Count(), 0);
    ASSERT_EQ(H->Client.Files->Count(), 1);
    EXPECT_EQ(H->Client.Files->Field(0, TSkiffFileInfoList::colName), "taken.txt");
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpRealVsftpd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Passive") : std::string("Active");
                         });

// ---------------------------------------------------------------- pyftpdlib

TEST_F(FtpRealServer, ChmodSetsTheModeOnDisk)
{
    std::string why;
    auto srv = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(srv, why);
    ASSERT_TRUE(srv->AddFile("file", "mode me\n"));
    auto h = LoggedIn(*srv, "tester", "s3cret");
    ASSERT_TRUE(h);
    for (const auto& [text, mode] : {std::pair<const char*, mode_t>{"644", 0644}, {"600", 0600}}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(h->Run([&] { h->Client.Chmod("file", text); }));
        EXPECT_EQ(ModeOf(srv->Root() + "/file"), mode);
    }
}

// pyftpdlib connects in active mode as soon as it has read PORT, before it
// answers: every resumed download still completes without an error.
TEST_F(FtpRealServer, ResumedDownloadsInActiveModeComplete)
{
    std::string why;
    auto srv = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(srv, why);
    const std::string whole = RandomBytes(64 * 1024 + 5);
    ASSERT_TRUE(srv->AddFile("part.bin", whole));
    auto h = LoggedIn(*srv, "tester", "s3cret", false);
    ASSERT_TRUE(h);
    h->Answers[3] = "Resume";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string local = Local("part.bin");
        ASSERT_TRUE(WriteBytes(local, whole.substr(0, 1000 + static_cast<size_t>(round))));
        h->Client.Download("part.bin", local);
        EXPECT_TRUE(h->Client.LastDownloadOk) << h->Log();
        EXPECT_TRUE(SameBytes(whole, ReadBytes(local)));
    }
    EXPECT_TRUE(h->Errors.empty()) << h->Log();
}

// ---------------------------------------------------------------- ftp:// addresses

TEST_F(FtpRealServer, OpenUrlOfAFolderEntersIt)
{
    std::string why;
    auto srv = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    RealSkiff h(srv->Port(), true, true);
    h.Client.OpenUrl("ftp://127.0.0.1:" + std::to_string(srv->Port()) + "/pub/");
    ASSERT_TRUE(WaitFor([&] { return h.Count("cwd") > 0; }, kCommandMs));
    EXPECT_EQ(h.Client.CurrentDirectory, "/pub");
    EXPECT_TRUE(h.Client.LoggedIn);
    EXPECT_TRUE(h.Errors.empty());
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(h.Run([&] { h.Client.List(); }));
    EXPECT_GE(h.Client.Files->IndexOfName("readme.txt"), 0);

    // A second address on the same server uses the same connection.
    h.Client.OpenUrl("ftp://127.0.0.1:" + std::to_string(srv->Port()) + "/upload/");
    ASSERT_TRUE(WaitFor([&] { return h.Count("cwd") > 1; }, kCommandMs)) << h.Log();
    EXPECT_EQ(h.Client.CurrentDirectory, "/upload");
    EXPECT_EQ(h.Quits, 0);
    EXPECT_EQ(std::count_if(h.Infos.begin(), h.Infos.end(),
                            [](const auto& info) { return info.first == 4 && info.second.rfind("USER ", 0) == 0; }),
              1);
}

TEST_F(FtpRealServer, OpenUrlOfAnotherServerLogsInThere)
{
    std::string why;
    auto pyftpd = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(pyftpd, why);
    auto vsftpd = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(vsftpd, why);
    auto h = LoggedIn(*pyftpd, "tester", "s3cret");
    ASSERT_TRUE(h);

    h->Client.OpenUrl("ftp://anonymous:guest@127.0.0.1:" + std::to_string(vsftpd->Port()) + "/pub/");
    ASSERT_TRUE(WaitFor([&] { return h->Count("cwd") > 0; }, kCommandMs)) << h->Log();
    EXPECT_EQ(h->Client.CurrentDirectory, "/pub");
    EXPECT_EQ(h->Client.Port, vsftpd->Port());
    EXPECT_EQ(h->Client.Username, "anonymous");
    EXPECT_TRUE(h->Client.LoggedIn);
    EXPECT_EQ(h->Quits, 1) << "the first connection ends once";
    EXPECT_EQ(h->Count("loggedin"), 1) << "only the first login reports OnLoggedIn";
    EXPECT_TRUE(h->Errors.empty()) << h->Log();
    ASSERT_TRUE(h->Idle());
    ASSERT_TRUE(h->Run([&] { h->Client.List(); }));
    EXPECT_GE(h->Client.Files->IndexOfName("readme.txt"), 0);
}

TEST_F(FtpRealServer, OpenUrlOfAFileDownloadsIt)
{
    std::string why;
    auto srv = VsftpdServer::Start(&why);
    LB_REQUIRE_SERVER(srv, why);
    QTemporaryDir work, target;
    ASSERT_TRUE(work.isValid() && target.isValid());
    struct WorkingFolder {
        const QString Old = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(Old); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(work.path())); // a bare name must never land here

    const struct {
        const char* Name;
        std::optional<std::string> Answer; // nothing: the proposal is kept
        std::string Expected;
    } table[] = {
        {"absolute answer", Local("chosen.txt"), Local("chosen.txt")},
        {"proposal kept", std::nullopt, target.path().toStdString() + "/readme.txt"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        RealSkiff h(srv->Port(), true, true);
        h.Client.LocalDirectory = target.path().toStdString();
        if (row.Answer)
            h.Answers[2] = *row.Answer;
        h.Client.OpenUrl("ftp://127.0.0.1:" + std::to_string(srv->Port()) + "/pub/readme.txt");
        ASSERT_TRUE(WaitFor([&] { return h.Count("received") > 0; }, kCommandMs));
        ASSERT_TRUE(h.Idle());
        ASSERT_EQ(h.Asked.size(), 1u);
        EXPECT_EQ(h.Asked[0], std::make_pair(2, std::string("readme.txt")));
        EXPECT_TRUE(h.Client.LastDownloadOk);
        EXPECT_TRUE(h.Errors.empty());
        EXPECT_EQ(ReadBytes(row.Expected), "read me\n");
        EXPECT_FALSE(QFileInfo::exists(work.path() + "/readme.txt"));
        // Nothing hangs: the client takes the next command.
        EXPECT_TRUE(h.Run([&] { h.Client.List(); }));
        EXPECT_EQ(h.Count("listed"), 1);
    }
}

// An encoded "@" in the password ("%40") stays in the password.
TEST_F(FtpRealServer, OpenUrlWithAnEncodedAtInThePassword)
{
    std::string why;
    auto srv = PyFtpdServer::Start("tester", "pass@word", &why);
    LB_REQUIRE_SERVER(srv, why);
    RealSkiff h(srv->Port(), true, true);
    h.Client.OpenUrl("ftp://tester:pass%40word@127.0.0.1:" + std::to_string(srv->Port()) + "/");
    ASSERT_TRUE(WaitFor([&] { return h.Count("cwd") > 0 || !h.Errors.empty(); }, kCommandMs)) << h.Log();
    EXPECT_TRUE(h.Errors.empty()) << h.Log();
    EXPECT_TRUE(h.Client.LoggedIn);
    EXPECT_EQ(h.Client.Password, "pass@word");
    EXPECT_EQ(h.Client.CurrentDirectory, "/");
}

} // namespace
} // namespace lb::test
