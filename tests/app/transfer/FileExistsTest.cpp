// The file-exists question: what is decided without asking, what Escape
// means, when resume is offered, and the same against a real server.
#include "TransferRig.h"

#include "app/queue/QueueRows.h"
#include "app/queue/IFunction.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "support/TestUtil.h"

#include <QDir>

#include <algorithm>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace lb::test {
namespace {

TEST(FileExists, ResumeRules)
{
    struct Case {
        bool download, canResume;
        int64_t local, remote;
        bool offered;
    };
    const Case cases[] = {
        {true, true, 1000, 4000, true},   {true, true, 4000, 4000, false}, {true, true, 5000, 4000, false},
        {true, false, 1000, 4000, false}, {true, true, 1000, -1, false},   {true, true, 0, 0, false},
        {false, true, 500, 1000, false},  {false, true, 4000, 1000, true}, {false, true, 0, 0, false},
        {false, false, 4000, 1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResumeAllowed(c.download, c.canResume, c.local, c.remote), c.offered)
            << c.download << " " << c.canResume << " " << c.local << " " << c.remote;
}

TEST(FileExists, AnswersForAllAndClosedDialogs)
{
    TRunState state;
    std::vector<std::string> log;
    const auto logLine = [&log](const std::string& line) { log.push_back(line); };
    TFileExistsQuestion resumable;
    resumable.ResumeEnabled = true;
    const TFileExistsQuestion complete; // resume not offered

    int asked = 0;
    const auto answer = [&asked](TOverResult result, bool all) {
        return [&asked, result, all](const TFileExistsQuestion&) {
            ++asked;
            return TFileExistsAnswer{result, all};
        };
    };
    // Escape or the close button, an unknown result, no window at all, and
    // a resume the dialog did not offer all keep the file.
    EXPECT_EQ(DecideFileExists(state, complete, answer(TOverResult::None, true), logLine), "Cancel");
    EXPECT_EQ(DecideFileExists(state, complete, answer(static_cast<TOverResult>(7), false), logLine), "Cancel");
    EXPECT_EQ(DecideFileExists(state, complete, nullptr, logLine), "Cancel");
    EXPECT_EQ(DecideFileExists(state, complete, answer(TOverResult::Resume, false), logLine), "Cancel");
    EXPECT_FALSE(state.OverwriteForAll);

    EXPECT_EQ(DecideFileExists(state, resumable, answer(TOverResult::Resume, true), logLine), "Resume");
    asked = 0;
    EXPECT_EQ(DecideFileExists(state, resumable, answer(TOverResult::Overwrite, false), logLine), "Resume");
    EXPECT_EQ(asked, 0);

    state.OverwriteForAll = false;
    EXPECT_EQ(DecideFileExists(state, complete, answer(TOverResult::Overwrite, false), logLine), "Overwrite");
    EXPECT_EQ(asked, 1);
}

// A resume given for all meets a later file that resume is not offered
// for: only where both sizes are known and equal is there nothing to do;
// any other file is asked about on its own, and its answer is for that
// file unless "全部" is ticked again.
TEST(FileExists, AResumeForAllThatDoesNotFitALaterFileAsksAboutIt)
{
    const auto question = [](bool download, int64_t local, int64_t remote) {
        TFileExistsQuestion asked;
        asked.Download = download;
        asked.LocalSize = local;
        asked.RemoteSize = remote;
        asked.ResumeEnabled = ResumeAllowed(download, true, local, remote);
        return asked;
    };
    const struct {
        const char* what;
        TFileExistsQuestion later;
        TFileExistsAnswer given; // to the question for the later file
        const char* decided;
        bool asked;
        const char* storedAfter; // the answer for all afterwards
    } cases[] = {
        {"down, equal", question(true, 300, 300), {TOverResult::Overwrite, false}, "Cancel", false, "Resume"},
        {"up, equal", question(false, 300, 300), {TOverResult::Overwrite, false}, "Cancel", false, "Resume"},
        {"down, local longer", question(true, 400, 300), {TOverResult::Overwrite, false}, "Overwrite", true, "Resume"},
        {"up, remote longer", question(false, 300, 400), {TOverResult::Cancel, false}, "Cancel", true, "Resume"},
        {"up, size unknown", question(false, 300, -1), {TOverResult::Overwrite, false}, "Overwrite", true, "Resume"},
        {"down, size unknown", question(true, 300, -1), {TOverResult::Cancel, false}, "Cancel", true, "Resume"},
        {"up, unknown, closed", question(false, 300, -1), {TOverResult::None, false}, "Cancel", true, "Resume"},
        {"up, unknown, all", question(false, 300, -1), {TOverResult::Overwrite, true}, "Overwrite", true, "Overwrite"},
        {"down, longer, skip all", question(true, 400, 300), {TOverResult::Cancel, true}, "Cancel", true, "Cancel"},
        // Not offered here, so not taken.
        {"up, unknown, resume", question(false, 300, -1), {TOverResult::Resume, true}, "Cancel", true, "Resume"},
        {"down, fits", question(true, 100, 300), {TOverResult::Cancel, false}, "Resume", false, "Resume"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRunState state;
        state.OverwriteForAll = true;
        state.OverwriteAnswer = "Resume";
        std::vector<std::string> log;
        int asked = 0;
        const auto ask = [&asked, &c](const TFileExistsQuestion&) {
            ++asked;
            return c.given;
        };
        EXPECT_EQ(DecideFileExists(state, c.later, ask, [&log](const std::string& line) { log.push_back(line); }),
                  c.decided);
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        // The "same size" line only where nothing is asked and nothing sent.
        EXPECT_EQ(log.size(), c.asked || std::string(c.decided) == "Resume" ? 0u : 1u);
        EXPECT_TRUE(state.OverwriteForAll);
        EXPECT_EQ(state.OverwriteAnswer, c.storedAfter);
    }
}

class FileExistsOnServer : public RigTest {
protected:
    std::string LocalFile(const std::string& name) const { return Local + "/" + name; }
};

TEST_F(FileExistsOnServer, EscapeKeepsTheLocalFileAndResumeIsOfferedBySize)
{
    MakeTree(Rig.Remote("d"), {{"big.bin", std::string(4000, 'r')}, {"same.bin", std::string(4000, 's')}});
    MakeTree(Local, {{"big.bin", std::string(1000, 'L')}, {"same.bin", std::string(4000, 'L')}});

    DownloadSelection(Rig.Context, {}, {"/upload/d/big.bin", "/upload/d/same.bin"}, Local);

    ASSERT_EQ(Rig.Questions.size(), 2u);
    EXPECT_TRUE(Rig.Questions[0].Download);
    EXPECT_TRUE(Rig.Questions[0].ResumeEnabled);
    EXPECT_EQ(Rig.Questions[0].LocalSize, 1000);
    EXPECT_EQ(Rig.Questions[0].RemoteSize, 4000);
    EXPECT_EQ(Rig.Questions[0].Message, "【 本地文件 big.bin 已存在,替换已存的文件吗 】");
    EXPECT_FALSE(Rig.Questions[1].ResumeEnabled); // already complete
    EXPECT_EQ(ReadFile(LocalFile("big.bin")), std::string(1000, 'L'));
    EXPECT_EQ(ReadFile(LocalFile("same.bin")), std::string(4000, 'L'));
    EXPECT_EQ(Rig.Queue.Count(), 0); // kept by choice: not a failure
}

TEST_F(FileExistsOnServer, OverwriteForAllLastsOneRun)
{
    MakeTree(Rig.Remote("d"), {{"a.txt", "server a"}, {"b.txt", "server b"}});
    MakeTree(Local, {{"a.txt", "local a"}, {"b.txt", "local b"}});
    Rig.Answers = {{TOverResult::Overwrite, true}};

    DownloadSelection(Rig.Context, {}, {"/upload/d/a.txt", "/upload/d/b.txt"}, Local);
    EXPECT_EQ(Rig.Questions.size(), 1u);
    EXPECT_EQ(ReadFile(LocalFile("a.txt")), "server a");
    EXPECT_EQ(ReadFile(LocalFile("b.txt")), "server b");

    // The next run asks again, and Escape keeps the file.
    MakeTree(Local, {{"a.txt", "local again"}});
    DownloadSelection(Rig.Context, {}, {"/upload/d/a.txt"}, Local);
    EXPECT_EQ(Rig.Questions.size(), 2u);
    EXPECT_EQ(ReadFile(LocalFile("a.txt")), "local again");
}

TEST_F(FileExistsOnServer, DownloadNeverWritesThroughALocalLink)
{
    MakeTree(Rig.Remote("d"), {{"a.txt", "server a"}, {"b.txt", "server b"}});
    MakeTree(Local, {{"victim.txt", "precious"}, {"a.txt", "-> victim.txt"}, {"b.txt", "-> missing.txt"}});
    Rig.Answers = {{TOverResult::Overwrite, true}};

    DownloadSelection(Rig.Context, {}, {"/upload/d/a.txt", "/upload/d/b.txt"}, Local);

    EXPECT_TRUE(Rig.Questions.empty());
    EXPECT_EQ(ReadFile(LocalFile("victim.txt")), "precious");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(LocalFile("missing.txt"))));
    const std::vector<std::string> told = {"本地同名项目是符号链接，跳过：" + LocalFile("a.txt"),
                                           "本地同名项目是符号链接，跳过：" + LocalFile("b.txt")};
    EXPECT_EQ(Rig.LogLines, told);

    // A link in the place of the folder a remote folder comes into.
    MakeTree(Local, {{"elsewhere/", ""}, {"d", "-> elsewhere"}});
    DownloadSelection(Rig.Context, {"/upload/d"}, {}, Local);
    EXPECT_TRUE(TreeOf(Local + "/elsewhere").empty());
    EXPECT_EQ(Rig.Queue.Count(), 1);
}

TEST_F(FileExistsOnServer, UploadAsksWithTheServersSize)
{
    MakeTree(Rig.Remote("u"), {{"small.bin", std::string(1000, 'r')}, {"part.bin", std::string(1000, 'r')}});
    MakeTree(Local, {{"small.bin", std::string(500, 'L')}, {"part.bin", std::string(4000, 'L')}});

    UploadSelection(Rig.Context, {}, {LocalFile("part.bin"), LocalFile("small.bin")}, "/upload/u");

    ASSERT_EQ(Rig.Questions.size(), 2u);
    EXPECT_FALSE(Rig.Questions[0].Download);
    EXPECT_EQ(Rig.Questions[0].RemoteSize, 1000);
    EXPECT_TRUE(Rig.Questions[0].ResumeEnabled);
    EXPECT_EQ(Rig.Questions[1].RemoteSize, 1000);
    EXPECT_FALSE(Rig.Questions[1].ResumeEnabled); // the remote file is larger
    EXPECT_EQ(ReadFile(Rig.Remote("u/small.bin")), std::string(1000, 'r'));
    EXPECT_EQ(ReadFile(Rig.Remote("u/part.bin")), std::string(1000, 'r'));
}

// In a folder tree sent over one already on the server, a listed name is
// still asked about with the server's size; new names, and everything in a
// folder the walk made (which needs no listing), are simply sent.
TEST_F(FileExistsOnServer, TreeUploadAsksOnlyAboutListedNames)
{
    MakeTree(Rig.Remote("t"), {{"keep.txt", "server copy"}});
    MakeTree(Local + "/t", {{"keep.txt", "local keep"}, {"fresh.txt", "fresh"}, {"sub/", ""}, {"sub/inner.txt", "inner"}});

    UploadSelection(Rig.Context, {Local + "/t"}, {}, "/upload");

    ASSERT_EQ(Rig.Questions.size(), 1u);
    EXPECT_EQ(Rig.Questions[0].RemoteSize, 11);
    EXPECT_EQ(ReadFile(Rig.Remote("t/keep.txt")), "server copy"); // no answer: kept
    EXPECT_EQ(ReadFile(Rig.Remote("t/fresh.txt")), "fresh");
    EXPECT_EQ(ReadFile(Rig.Remote("t/sub/inner.txt")), "inner");
    const auto made = std::find(Rig.Commands.begin(), Rig.Commands.end(), "MKD /upload/t/sub");
    const auto sent = std::find(made, Rig.Commands.end(), "STOR inner.txt");
    ASSERT_NE(sent, Rig.Commands.end());
    EXPECT_EQ(std::vector<std::string>(made, sent),
              (std::vector<std::string>{"MKD /upload/t/sub", "CWD /upload/t/sub", "PWD", "PASV"}));
}

// Where the client cannot ask (no SIZE), a name in the fresh listing is
// asked about here instead of being overwritten silently.
TEST_F(FileExistsOnServer, UploadWithoutSizeStillAsks)
{
    MakeTree(Rig.Remote("u"), {{"there.txt", "server copy"}});
    MakeTree(Local, {{"there.txt", "local copy"}, {"new.txt", "new"}});
    Rig.Client.SizeSupported = false;

    UploadSelection(Rig.Context, {}, {LocalFile("there.txt"), LocalFile("new.txt")}, "/upload/u");
    ASSERT_EQ(Rig.Questions.size(), 1u);
    EXPECT_FALSE(Rig.Questions[0].ResumeEnabled);
    EXPECT_EQ(ReadFile(Rig.Remote("u/there.txt")), "server copy");
    EXPECT_EQ(ReadFile(Rig.Remote("u/new.txt")), "new");

    Rig.Answers = {{TOverResult::Overwrite, false}};
    UploadSelection(Rig.Context, {}, {LocalFile("there.txt")}, "/upload/u");
    EXPECT_EQ(ReadFile(Rig.Remote("u/there.txt")), "local copy");
}

// Servers leave dot names out of a plain LIST, so a listing without the
// name is no proof that it is new: without SIZE to tell, the user is asked
// (with no remote size to show), and skipping keeps the server's file.
TEST_F(FileExistsOnServer, AHiddenNameIsAskedAboutEvenWithoutSize)
{
    MakeTree(Rig.Remote("h"), {{".htaccess", "server rules"}, {"index.html", "home"}});
    MakeTree(Local, {{".htaccess", "local rules"}});
    Rig.Client.SizeSupported = false;

    UploadSelection(Rig.Context, {}, {LocalFile(".htaccess")}, "/upload/h");

    ASSERT_EQ(Rig.Questions.size(), 1u);
    EXPECT_EQ(Rig.Questions[0].RemoteSize, -1);
    EXPECT_FALSE(Rig.Questions[0].ResumeEnabled);
    EXPECT_EQ(ReadFile(Rig.Remote("h/.htaccess")), "server rules");
}

// Without SIZE the listing taken before the files went decides; a file sent
// by this run under a name in another case is asked about as well, in a
// selection and in a folder's walk, so that a server ignoring case does not
// have one replaced by the other unasked.
TEST_F(FileExistsOnServer, UploadWithoutSizeAsksAboutANameThisRunSentInAnotherCase)
{
    MakeTree(Local + "/pair", {{"x.txt", "lower"}, {"X.TXT", "UPPER!"}});
    MakeTree(Rig.Remote("u"), {{"w/", ""}});
    Rig.Client.SizeSupported = false;

    UploadSelection(Rig.Context, {}, {Local + "/pair/x.txt", Local + "/pair/X.TXT"}, "/upload/u/w");
    ASSERT_EQ(Rig.Questions.size(), 1u);
    // x.txt's size is not X.TXT's: nothing to show, nothing to resume from.
    EXPECT_EQ(Rig.Questions[0].RemoteSize, -1);
    EXPECT_FALSE(Rig.Questions[0].ResumeEnabled);
    EXPECT_EQ(TreeOf(Rig.Remote("u/w")), (std::map<std::string, std::string>{{"x.txt", "lower"}}));

    UploadSelection(Rig.Context, {Local + "/pair"}, {}, "/upload/u");
    ASSERT_EQ(Rig.Questions.size(), 2u);
    EXPECT_EQ(TreeOf(Rig.Remote("u/pair")).size(), 1u);
}

// Two remote files whose names differ only in letter case: every question
// about one of them reads that one's listing entry, never the other's.
TEST_F(FileExistsOnServer, ListedSizesAreThoseOfTheExactName)
{
    MakeTree(Rig.Remote("d"), {{"README", std::string(5000, 'U')}, {"readme", std::string(1500, 'l')}});
    MakeTree(Local, {{"README", "L"}, {"readme", "L"}});
    ShowRemote("/upload/d");
    struct Case {
        const char* Name;
        int64_t RemoteSize;
    } const cases[] = {{"readme", 1500}, {"README", 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The size a download row shows in the queue.
        TQueueModel queue;
        AddDownloadToQueue(queue, true, {}, {c.Name}, Local, Rig.Client);
        ASSERT_EQ(queue.Count(), 1);
        EXPECT_EQ(queue.Rows()[0].SubItems[TQueueRow::Size], SizeText(c.RemoteSize));

        // The download's question and its resume rule (the local copy is
        // shorter than the remote file).
        Rig.Questions.clear();
        DownloadSelection(Rig.Context, {}, {std::string("/upload/d/") + c.Name}, Local);
        ASSERT_EQ(Rig.Questions.size(), 1u);
        EXPECT_EQ(Rig.Questions[0].RemoteSize, c.RemoteSize);
        EXPECT_TRUE(Rig.Questions[0].ResumeEnabled);

        // An upload to a server the client cannot ask for a size.
        Rig.Questions.clear();
        Rig.Client.SizeSupported = false;
        UploadSelection(Rig.Context, {}, {LocalFile(c.Name)}, "/upload/d");
        Rig.Client.SizeSupported = true;
        ASSERT_EQ(Rig.Questions.size(), 1u);
        EXPECT_EQ(Rig.Questions[0].RemoteSize, c.RemoteSize);
    }
    EXPECT_EQ(TreeOf(Rig.Remote("d")),
              (std::map<std::string, std::string>{{"README", std::string(5000, 'U')}, {"readme", std::string(1500, 'l')}}));
}

} // namespace
} // namespace lb::test
