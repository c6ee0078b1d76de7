/*
 * Runs TUpdateCheck and TUpdateProbe against releases published on the local HTTPS server, with a
 * stand-alone old program in a temporary folder as the thing to be updated. A test calls Install
 * to lay down that program and publish a release, wraps the returned settings in a CheckRun, and
 * calls Run to start the check and wait for its end. It then compares the messages shown and the
 * value given to OnClose, and looks at the files on disk. ExpectUntouched closes the tests in
 * which no update goes through. Case names become folder names both on disk and on the server, so
 * they must differ within a test.
 */
#include "UpdateFixture.h"

#include "app/update/UpdateProbe.h"
#include "platform/MessageBox.h"
#include "support/FileSizeLimit.h"
#include "support/TestUtil.h"

#include <QCryptographicHash>
#include <QTcpServer>

#include <unistd.h>

#include <vector>

namespace lb::test {
namespace {

using Messages = std::vector<TUpdateMessage>;
using UpdateCheckTest = UpdateFixture;

// One run of the check as the window would drive it, answering the question
// with `answer`.
struct CheckRun {
    TUpdateCheck Check;
    Messages Shown;
    // Empty until OnClose is called, then its argument: true when the program was replaced, false
    // when the window closes with the old one still in place.
    std::optional<bool> Closed;

    // The callbacks capture this, so a CheckRun must stay where it was built and not be copied or
    // moved.
    CheckRun(const TUpdateSettings& settings, int answer) : Check(HttpsTestServer::Instance().Trust(), settings)
    {
        // Set here so that the outcome does not depend on the network state of the machine running
        // the tests.
        Check.Online = [] { return true; };
        // Only the UpdateFound question gets the chosen answer. Any other message is recorded and
        // gets 1.
        Check.OnMessage = [this, answer](TUpdateMessage message) {
            Shown.push_back(message);
            return message == TUpdateMessage::UpdateFound ? answer : 1;
        };
        Check.OnClose = [this](bool replaced) { Closed = replaced; };
    }

    // Until the window would close, or the check stands reset with a message.
    void Run(int timeoutMs = 20000)
    {
        Check.Start();
        // A check that has not begun may also be idle with its start button enabled, so the second
        // way to end also asks for a message. After a timeout the test goes on, and its own
        // expectations show how far the check came.
        EXPECT_TRUE(WaitFor([this] { return Closed || (!Check.Running() && Check.StartEnabled() && !Shown.empty()); },
                            timeoutMs));
    }
};

// One published release, the answer to the question, and what must follow. DescriptionKept tells
// whether the downloaded description file still exists afterwards.
struct OfferCase {
    const char* Name;
    Release Offered;
    int Answer;
    Messages Expected;
    bool DescriptionKept;
};

TEST_F(UpdateCheckTest, OnlyASignedNewerProgramIsOfferedAndAnythingElseLeavesTheProgramAlone)
{
    using M = TUpdateMessage;
    // As long as the default program, so the signed size matches and only the hash can give the
    // mismatch away.
    const QByteArray other(3000, 'X');
    // The size cases sign a number that differs from the 3000 bytes served. With 3001 the download
    // ends one byte early; with 1000 it runs past the signed size, on the route that announces no
    // length. The last two cases leave no https address to download from, yet the question still
    // comes first.
    const OfferCase cases[] = {
        {"equal", With([](Release& r) { r.Version = "3.3"; }), IDYES, {M::NoUpdate}, false},
        {"older", With([](Release& r) { r.Version = "3.2.9"; }), IDYES, {M::NoUpdate}, false},
        {"not a number", With([](Release& r) { r.Version = "3.x"; }), IDYES, {M::NoUpdate}, false},
        {"declined", Release(), IDNO, {M::UpdateFound}, true},
        {"bad signature", With([](Release& r) { r.BadSignature = true; }), IDYES, {M::NoDescription}, true},
        {"hash mismatch", With([&other](Release& r) { r.SignedBytes = other; }), IDYES, {M::UpdateFound, M::DownloadFailed}, true},
        {"one byte short", With([](Release& r) { r.SignedSize = 3001; }), IDYES, {M::UpdateFound, M::DownloadFailed}, true},
        {"oversize", With([](Release& r) { r.SignedSize = 1000, r.FileRoute = "nolength/"; }), IDYES, {M::UpdateFound, M::DownloadFailed}, true},
        {"http address", With([](Release& r) { r.Addresses = {"http://127.0.0.1:1/lanternbay"}; }), IDYES, {M::UpdateFound, M::DownloadFailed}, true},
        {"no address", With([](Release& r) { r.Addresses.clear(); }), IDYES, {M::UpdateFound, M::DownloadFailed}, true},
    };
    for (const OfferCase& c : cases) {
        const TUpdateSettings settings = Install(QString("offer-") + c.Name, c.Offered);
        CheckRun run(settings, c.Answer);
        run.Run();
        EXPECT_EQ(run.Shown, c.Expected) << c.Name;
        // Even a failed download closes the window here, with false, unlike the connection
        // failures further down, which leave it open.
        EXPECT_EQ(run.Closed, std::optional<bool>(false)) << c.Name;
        EXPECT_EQ(QFile::exists(run.Check.VersionIniPath()), c.DescriptionKept) << c.Name;
        ExpectUntouched(settings, c.Name);
    }
}

// The full path of a successful update, once with an announced length and once without.
TEST_F(UpdateCheckTest, ASignedNewerProgramReplacesTheOldOneKeepingItsMode)
{
    // An http address beside the good one is never chosen.
    for (const QString& route : {QString(), QString("nolength/")}) {
        // Install turns "@" into the program's https address on the chosen route. The 70000 new
        // bytes differ from the old program in both length and content.
        const Release release = With([&route](Release& r) {
            r.Program = QByteArray(70000, 'N');
            r.Addresses = {"http://127.0.0.1:1/x", "@"};
            r.FileRoute = route;
        });
        // Drops the slash at the end of the route, so the cases are named "newer" and
        // "newernolength". An empty route has nothing to drop, and chopped must not be asked for
        // more than the string holds.
        const TUpdateSettings settings = Install("newer" + route.chopped(route.isEmpty() ? 0 : 1), release);
        CheckRun run(settings, IDYES);
        // Stays at -1 if no change is reported during the download, which the check after the run
        // would catch.
        int lastPercent = -1;
        run.Check.OnChanged = [&] {
            if (run.Check.Downloading())
                lastPercent = run.Check.Gauges()[2].Position;
        };
        run.Run();

        EXPECT_EQ(run.Shown, (Messages{TUpdateMessage::UpdateFound, TUpdateMessage::ReadyToRestart}));
        EXPECT_EQ(run.Closed, std::optional<bool>(true));
        // Comparing hashes keeps the output of a failure to 32 bytes a side instead of 70000.
        EXPECT_EQ(QCryptographicHash::hash(Contents(settings.ProgramPath), QCryptographicHash::Sha256),
                  QCryptographicHash::hash(release.Program, QCryptographicHash::Sha256));
        // Install gave the old program the mode 0751, and the new file must carry the same one.
        EXPECT_EQ(ModeOf(settings.ProgramPath), ProgramMode);
        EXPECT_FALSE(QFile::exists(settings.ProgramPath + "~"));
        EXPECT_TRUE(QFile::exists(run.Check.VersionIniPath()));
        // Without an announced length the signed size gives the percentage.
        EXPECT_GE(lastPercent, 0) << route.toStdString();
        EXPECT_EQ(run.Check.Gauges()[3].Text, TStepText::Step4Done);
    }
}

// Settings is applied before the TUpdateCheck is built from them, Check afterwards but before the
// start. A case changes one of the two and leaves the other alone.
struct FailureCase {
    const char* Name;
    std::function<void(TUpdateSettings&)> Settings;
    std::function<void(TUpdateCheck&)> Check;
    TUpdateMessage Expected;
};

TEST_F(UpdateCheckTest, AFailedConnectionShowsItsMessageAndTheWindowStaysReady)
{
    // Listening for a moment gets a free port from the system. The number has to be read before
    // close, after which the server no longer reports it.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QString("https://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // The generic parameter lets the same empty function fill either field of a case.
    const auto keep = [](auto&) {};
    // The stalled case cuts the timeout to 300 ms, so it ends long before the 20 seconds Run would
    // wait.
    const FailureCase cases[] = {
        {"offline", keep, [](TUpdateCheck& check) { check.Online = [] { return false; }; }, TUpdateMessage::NoNetwork},
        {"nobody-listens", [&](TUpdateSettings& settings) { settings.Server = nobody; }, keep,
         TUpdateMessage::ServerUnreachable},
        {"stalled",
         [](TUpdateSettings& settings) {
             // The last part has to match the folder Install makes for this case: "fail-" followed
             // by the case name.
             settings.Server = HttpsTestServer::Instance().Address() + "/stall/fail-stalled";
         },
         [](TUpdateCheck& check) { check.Http().TimeoutMs = 300; }, TUpdateMessage::TimedOut},
        {"not-found", [](TUpdateSettings& settings) { settings.Server += "/nothing-here"; }, keep,
         TUpdateMessage::HttpError},
        {"plain-http", [](TUpdateSettings& settings) { settings.Server.replace("https:", "http:"); }, keep,
         TUpdateMessage::HttpError},
    };
    for (const FailureCase& c : cases) {
        TUpdateSettings settings = Install(QString("fail-") + c.Name, {});
        c.Settings(settings);
        CheckRun run(settings, IDYES);
        c.Check(run.Check);
        run.Run();
        EXPECT_EQ(run.Shown, Messages{c.Expected}) << c.Name;
        // This asks whether OnClose was called at all. A stored false would still count as a value
        // and fail here.
        EXPECT_FALSE(run.Closed) << c.Name;
        EXPECT_TRUE(run.Check.StartEnabled()) << c.Name;
        // The gauges must be back at their first state, ready for another try.
        EXPECT_EQ(run.Check.Gauges()[0].Text, TStepText::Step1) << c.Name;
        EXPECT_EQ(run.Check.Gauges()[1].Position, 0) << c.Name;
        ExpectUntouched(settings, c.Name);
    }
}

TEST_F(UpdateCheckTest, ADescriptionOverItsCapIsNoDescription)
{
    TUpdateSettings settings = Install("description-cap", {});
    // Overwrites the description Install has just published. The two header lines add 26 bytes to
    // a filler that is already as long as the cap, so the file is 26 bytes over it.
    HttpsTestServer::Instance().WriteFile("description-cap/update/version.txt",
                                          "[information]\nversion=3.4\n" + QByteArray(MaxVersionIniSize, ';'));
    CheckRun run(settings, IDYES);
    run.Run();
    EXPECT_EQ(run.Shown, Messages{TUpdateMessage::NoDescription});
    EXPECT_EQ(run.Closed, std::optional<bool>(false));
    EXPECT_FALSE(QFile::exists(run.Check.VersionIniPath()));
    ExpectUntouched(settings, "description-cap");
}

// The description is one of the program's own files: a link in its place
// is never written through, and a FIFO there is never replaced or read.
TEST_F(UpdateCheckTest, ALinkOrAFifoWhereTheDescriptionGoesIsNeverWrittenThrough)
{
    for (const bool fifo : {false, true}) {
        const char* name = fifo ? "description-fifo" : "description-link";
        const TUpdateSettings settings = Install(name, Release());
        CheckRun run(settings, IDNO);
        // Install only names this folder and does not create it, and the link or FIFO needs it
        // before the check runs.
        ASSERT_TRUE(QDir().mkpath(settings.ProgramFolder));
        const QString victim = Temp.filePath(QString(name) + "-victim");
        {
            // The inner block closes the file, so its bytes are on disk before the check starts.
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own words");
        }
        // Sets 0644 outright, whatever the umask, so that a changed mode shows up below.
        ASSERT_TRUE(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray place = QFile::encodeName(run.Check.VersionIniPath());
        ASSERT_EQ(fifo ? ::mkfifo(place.constData(), 0600) : ::symlink(QFile::encodeName(victim).constData(), place.constData()), 0);
        run.Run();
        EXPECT_EQ(Contents(victim), QByteArray("the user's own words")) << name;
        EXPECT_EQ(ModeOf(victim), 0644u) << name;
        struct stat info {};
        // lstat looks at the entry itself, where stat would follow the link and describe the
        // victim file.
        ASSERT_EQ(::lstat(place.constData(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & S_IFMT, fifo ? unsigned(S_IFIFO) : unsigned(S_IFLNK)) << name;
        // As when the description cannot be stored: the check ends with its error.
        EXPECT_EQ(run.Shown, Messages{TUpdateMessage::HttpError}) << name;
        ExpectUntouched(settings, name);
    }
}

// A disk that takes no more (here a file-size limit) while the description
// or the new program comes down: nothing half-written is left or used, and
// the user is told which file and why.
TEST_F(UpdateCheckTest, ADescriptionOrADownloadThatCannotBeWrittenIsToldByNameAndReason)
{
    // With 16 bytes the description already fails. With 2048 the description fits, but the 3000
    // bytes of the program do not.
    const struct {
        const char* Name;
        rlim_t Limit;
        Messages Expected;
        bool Download;
    } cases[] = {
        {"description-limit", 16, {TUpdateMessage::FileNotWritten}, false},
        {"download-limit", 2048, {TUpdateMessage::UpdateFound, TUpdateMessage::FileNotWritten}, true},
    };
    for (const auto& c : cases) {
        const TUpdateSettings settings = Install(c.Name, Release());
        CheckRun run(settings, IDYES);
        {
            // Install has to come before this, because it writes the 3000-byte release from this
            // same process. The inner block ends the limit's life before the expectations.
            FileSizeLimit full(c.Limit);
            run.Run();
        }
        EXPECT_EQ(run.Shown, c.Expected) << c.Name;
        EXPECT_EQ(run.Check.WriteFailure().File, c.Download ? run.Check.DownloadPath() : run.Check.VersionIniPath()) << c.Name;
        // EFBIG is the system's error for a write beyond the file-size limit.
        EXPECT_EQ(run.Check.WriteFailure().Error, EFBIG) << c.Name;
        EXPECT_FALSE(QFile::exists(run.Check.DownloadPath())) << c.Name;
        // A leftover temporary file with a leading dot would be missed by an ordinary listing, so
        // hidden names are asked for.
        EXPECT_EQ(QDir(settings.ProgramFolder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList()) << c.Name;
        ExpectUntouched(settings, c.Name);
    }
}

TEST_F(UpdateCheckTest, AProgramFolderThatTakesNoFileGetsItsMessage)
{
    // Permission bits do not stop root, so the folder would take the file and the expected message
    // would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    TUpdateSettings settings = Install("read-only", {});
    // Mode 0555 lets the program be read but no file be made beside it. The mode is put back right
    // after the run, so that the temporary folder can be removed.
    const QString bin = QFileInfo(settings.ProgramPath).absolutePath();
    ::chmod(QFile::encodeName(bin).constData(), 0555);
    CheckRun run(settings, IDYES);
    run.Run();
    ::chmod(QFile::encodeName(bin).constData(), 0755);
    // The question still comes first: the folder's state is only reported after the user has
    // agreed.
    EXPECT_EQ(run.Shown, (Messages{TUpdateMessage::UpdateFound, TUpdateMessage::FolderNotWritable}));
    ExpectUntouched(settings, "read-only");
}

// The probe has no messages to record, so the test counts its calls to OnOffered. An equal version
// or a bad signature, which the window would report, must pass in silence here.
TEST_F(UpdateCheckTest, TheQuietCheckAfterALoginSpeaksOnlyForASignedNewerProgram)
{
    const struct {
        const char* Name;
        Release Offered;
        bool Speaks;
    } cases[] = {
        {"quiet-newer", Release(), true},
        {"quiet-equal", With([](Release& r) { r.Version = "3.3"; }), false},
        {"quiet-unsigned", With([](Release& r) { r.BadSignature = true; }), false},
    };
    for (const auto& c : cases) {
        TUpdateSettings settings = Install(c.Name, c.Offered);
        TUpdateProbe probe(HttpsTestServer::Instance().Trust(), settings);
        int offered = 0;
        probe.OnOffered = [&offered] { ++offered; };
        probe.Start();
        EXPECT_TRUE(probe.Busy());
        ASSERT_TRUE(WaitFor([&probe] { return !probe.Busy(); }, 10000));
        // Keeps going a little after the probe is done, so that a late or second call would be
        // counted too.
        Pump(100);
        EXPECT_EQ(offered, c.Speaks ? 1 : 0) << c.Name;
        ExpectUntouched(settings, c.Name);
    }
}

} // namespace
} // namespace lb::test
