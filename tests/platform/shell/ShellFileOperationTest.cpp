/*
 * Runs ShellFileOperation and ShellRename on real folders and checks both what is left on disk and
 * what the result reports. The fixture gives tests a source and a destination folder inside a test
 * environment. Questions and progress reach the caller through TShellOpCallbacks, whose return
 * values steer the operation, and a TShellOpResult sorts the given sources into done, skipped and
 * failed, or marks the run as cancelled. Paths that are not UTF-8 are built and inspected as
 * bytes, because ordinary text conversion would lose them.
 */
#include "platform/shell/ShellFileOperation.h"

#include "platform/LocalPath.h"
#include "support/LocalByteNames.h"
#include "support/ShellTestEnv.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lb::test {
namespace {

class ShellFileOperationTest : public ::testing::Test {
protected:
    TShellTestEnv Env;
    QString Src() const { return Env.Work() + "/src"; }
    QString Dst() const { return Env.Work() + "/dst"; }
    void SetUp() override
    {
        QDir().mkpath(Src());
        QDir().mkpath(Dst());
    }
    // Builds callbacks that give the same answer to whatever conflict comes up. The counter is
    // held by pointer, so the caller's variable must outlive the operation; null means nobody is
    // counting.
    static TShellOpCallbacks Answer(int answer, int* asked = nullptr)
    {
        TShellOpCallbacks callbacks;
        callbacks.AskConflict = [answer, asked](const QString&, bool) {
            if (asked)
                ++*asked;
            return answer;
        };
        return callbacks;
    }
};

TEST_F(ShellFileOperationTest, ConflictAnswersDecideAndNothingIsReplacedUnasked)
{
    // An unanswered conflict counts as a skip, not as permission to replace. Zero selects that
    // case further down, so the table relies on the Conflict constants being nonzero.
    const struct {
        const char* Name;
        int Answer; // 0: no question callback at all
        QByteArray Expected;
        bool Done, Skipped, Cancelled;
    } cases[] = {
        {"replace", ConflictReplace, "new", true, false, false},
        {"skip", ConflictSkip, "old", false, true, false},
        {"cancel", ConflictCancel, "old", false, false, true},
        {"unasked", 0, "old", false, true, false},
    };
    for (const auto& c : cases) {
        for (TShellOp op : {TShellOp::Copy, TShellOp::Move}) {
            // Both files are written anew for each operation, since the round before may have
            // replaced the target or moved the source away.
            const QString source = TShellTestEnv::MakeFile(Src() + "/" + c.Name, "new");
            const QString target = TShellTestEnv::MakeFile(Dst() + "/" + c.Name, "old");
            const TShellOpResult result =
                ShellFileOperation(op, {source}, Dst(), c.Answer ? Answer(c.Answer) : TShellOpCallbacks());
            EXPECT_EQ(TShellTestEnv::Read(target), c.Expected) << c.Name;
            EXPECT_EQ(result.Done.size() == 1, c.Done) << c.Name;
            EXPECT_EQ(result.Skipped.size() == 1, c.Skipped) << c.Name;
            EXPECT_EQ(result.Cancelled, c.Cancelled) << c.Name;
            // Whatever the answer was, no temporary file may remain beside the target.
            EXPECT_FALSE(QFile::exists(target + ".lbpart"));
            // The source disappears in one case alone, a move that was done; a skipped or
            // cancelled move has to leave it.
            EXPECT_EQ(QFile::exists(source), op == TShellOp::Copy || !c.Done) << c.Name;
        }
    }
}

TEST_F(ShellFileOperationTest, CopyWalksFoldersAndCopiesLinksAsLinks)
{
    TShellTestEnv::MakeFile(Src() + "/tree/a/b/file", "data");
    QDir().mkpath(Env.Work() + "/outside");
    TShellTestEnv::MakeFile(Env.Work() + "/outside/secret", "s");
    // The link points outside the copied tree. If the walk followed it, the destination would get
    // a real folder with a copy of the outside file.
    QFile::link(Env.Work() + "/outside", Src() + "/tree/link");
    const TShellOpResult result = ShellFileOperation(TShellOp::Copy, {Src() + "/tree"}, Dst());
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(TShellTestEnv::Read(Dst() + "/tree/a/b/file"), "data");
    EXPECT_TRUE(QFileInfo(Dst() + "/tree/link").isSymLink());
    EXPECT_EQ(QFileInfo(Dst() + "/tree/link").symLinkTarget(), Env.Work() + "/outside");
    EXPECT_TRUE(QFile::exists(Src() + "/tree/a/b/file"));
}

TEST_F(ShellFileOperationTest, CopyOntoItselfMakesACopyNameAndFoldersNeverGoIntoThemselves)
{
    const QString file = TShellTestEnv::MakeFile(Src() + "/note.txt", "n");
    // No question callback is given, yet copying into the file's own folder succeeds, because a
    // new name is chosen instead of raising a conflict. The number goes before the extension and
    // starts with 2 on the second copy.
    EXPECT_TRUE(ShellFileOperation(TShellOp::Copy, {file}, Src()).Ok());
    EXPECT_TRUE(ShellFileOperation(TShellOp::Copy, {file}, Src()).Ok());
    EXPECT_EQ(TShellTestEnv::Read(Src() + "/note (copy).txt"), "n");
    EXPECT_EQ(TShellTestEnv::Read(Src() + "/note (copy 2).txt"), "n");

    QDir().mkpath(Src() + "/f/inner");
    for (TShellOp op : {TShellOp::Copy, TShellOp::Move}) {
        // Copying a folder into its own descendant would keep adding to the tree being walked, so
        // it has to be refused before anything is created. The check below the loop confirms that
        // no inner/f appeared.
        const TShellOpResult result = ShellFileOperation(op, {Src() + "/f"}, Src() + "/f/inner");
        EXPECT_EQ(result.Failed.size(), 1);
    }
    EXPECT_FALSE(QFile::exists(Src() + "/f/inner/f"));
    EXPECT_EQ(ShellFileOperation(TShellOp::Move, {file}, Src()).Failed.size(), 1); // same place
    EXPECT_EQ(ShellFileOperation(TShellOp::Copy, {file}, Src() + "/missing").Failed.size(), 1);
}

TEST_F(ShellFileOperationTest, MoveMergesFoldersOnlyWhenAllowed)
{
    TShellTestEnv::MakeFile(Src() + "/f/one", "1");
    TShellTestEnv::MakeFile(Dst() + "/f/two", "2");
    int asked = 0;
    // The folder f exists on both sides, and one question covers the merge because the files
    // inside have different names. The existing file two survives: agreeing to replace a folder
    // means adding to it, not clearing it first.
    EXPECT_TRUE(ShellFileOperation(TShellOp::Move, {Src() + "/f"}, Dst(), Answer(ConflictReplace, &asked)).Ok());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TShellTestEnv::Read(Dst() + "/f/one"), "1");
    EXPECT_EQ(TShellTestEnv::Read(Dst() + "/f/two"), "2");
    EXPECT_FALSE(QFile::exists(Src() + "/f"));
}

TEST_F(ShellFileOperationTest, CancelFromProgressLeavesNoPartialFile)
{
    // The file has 3 << 20 = 3145728 bytes and must be large enough for progress to be reported at
    // least twice, since the second report is the one that cancels.
    const QString big = TShellTestEnv::MakeFile(Src() + "/big", QByteArray(3 << 20, 'x'));
    TShellOpCallbacks callbacks;
    int calls = 0;
    callbacks.Progress = [&](int64_t done, int64_t total, const QString&) {
        EXPECT_EQ(total, 3 << 20);
        EXPECT_LE(done, total);
        // True lets the copy go on; false stops it. The first call gives 1 < 2 and continues, the
        // second gives 2 < 2 and cancels.
        return ++calls < 2;
    };
    const TShellOpResult result = ShellFileOperation(TShellOp::Copy, {big}, Dst(), callbacks);
    EXPECT_TRUE(result.Cancelled);
    // Hidden entries are included, so a leftover partial file is found under whatever name it was
    // written.
    EXPECT_TRUE(QDir(Dst()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A copy's progress runs to the bytes of every file it copies: those of a
// file given and those below a folder given, links not followed.
TEST_F(ShellFileOperationTest, CopyProgressCountsTheFilesBelowFolders)
{
    TShellTestEnv::MakeFile(Src() + "/tree/a", "12345");
    TShellTestEnv::MakeFile(Src() + "/tree/sub/b", "678");
    const QString loose = TShellTestEnv::MakeFile(Src() + "/loose", "90");
    // The link leads to a file of 2 bytes. The expected total is 5 + 3 + 2 = 10, and following the
    // link would make it 12.
    ASSERT_TRUE(QFile::link(loose, Src() + "/tree/link"));
    // Starting from -1 tells a progress callback that was not called from one that reported 0.
    int64_t last = -1;
    int64_t seenTotal = -1;
    TShellOpCallbacks callbacks;
    callbacks.Progress = [&](int64_t done, int64_t total, const QString&) {
        last = done;
        seenTotal = total;
        return true;
    };
    const TShellOpResult result = ShellFileOperation(TShellOp::Copy, {Src() + "/tree", loose}, Dst(), callbacks);
    EXPECT_TRUE(result.Ok()) << result.Errors.join(u'\n').toStdString();
    EXPECT_EQ(seenTotal, 10);
    EXPECT_EQ(last, 10);
}

TEST_F(ShellFileOperationTest, DeletingALinkToAFolderKeepsTheFolderContents)
{
    for (TShellOp op : {TShellOp::Trash, TShellOp::Delete}) {
        // The folder and file are made again if the round before took them, so each operation
        // starts from the same state.
        QDir().mkpath(Env.Work() + "/kept");
        TShellTestEnv::MakeFile(Env.Work() + "/kept/precious", "p");
        const QString link = Src() + "/link";
        ASSERT_TRUE(QFile::link(Env.Work() + "/kept", link));
        const TShellOpResult result = ShellFileOperation(op, {link}, QString());
        EXPECT_TRUE(result.Ok()) << result.Errors.join(",").toStdString();
        // exists follows a link and reports a dangling one as absent, so isSymLink is asked as
        // well to be sure that the link itself is gone.
        EXPECT_FALSE(QFileInfo(link).isSymLink() || QFileInfo::exists(link));
        EXPECT_EQ(TShellTestEnv::Read(Env.Work() + "/kept/precious"), "p");
    }
}

TEST_F(ShellFileOperationTest, TrashGoesToTheUsersTrashAndDeleteRemovesTrees)
{
    const QString file = TShellTestEnv::MakeFile(Src() + "/old.txt", "o");
    EXPECT_TRUE(ShellFileOperation(TShellOp::Trash, {file}, QString()).Ok());
    EXPECT_FALSE(QFile::exists(file));
    // The file must arrive with its name and content intact, since a plain deletion would also
    // satisfy the check before this one.
    EXPECT_EQ(TShellTestEnv::Read(Env.Trash() + "/old.txt"), "o");

    TShellTestEnv::MakeFile(Src() + "/tree/a/b/c", "c");
    EXPECT_TRUE(ShellFileOperation(TShellOp::Delete, {Src() + "/tree"}, QString()).Ok());
    EXPECT_FALSE(QFile::exists(Src() + "/tree"));
    // A source that is not there is a failure with a message, not a deletion that quietly
    // succeeded.
    const TShellOpResult missing = ShellFileOperation(TShellOp::Delete, {Src() + "/nothing"}, QString());
    EXPECT_EQ(missing.Failed.size(), 1);
    EXPECT_FALSE(missing.Errors.value(0).isEmpty());
}

TEST_F(ShellFileOperationTest, RenameRefusesBadNamesAndNeverReplaces)
{
    const QString file = TShellTestEnv::MakeFile(Src() + "/a", "a");
    TShellTestEnv::MakeFile(Src() + "/b", "b");
    // ShellRename takes a bare name, so path separators and the dot names are refused, as is the
    // name of an existing neighbour. The NUL is appended as a QChar because a C string literal
    // would end at it, and a file system call would likewise see just the part before it.
    const QString refused[] = {"", ".", "..", "x/y", "/", QString("nul") + QChar(0) + "x", "b"};
    for (const QString& name : refused) {
        EXPECT_FALSE(ShellRename(file, name).isEmpty()) << name.toStdString();
        EXPECT_EQ(TShellTestEnv::Read(file), "a");
        EXPECT_EQ(TShellTestEnv::Read(Src() + "/b"), "b");
    }
    // An empty string means success; a refusal returns its message.
    EXPECT_EQ(ShellRename(file, "B"), QString()); // another case is another name
    EXPECT_EQ(TShellTestEnv::Read(Src() + "/B"), "a");
    EXPECT_EQ(TShellTestEnv::Read(Src() + "/b"), "b");
}

TEST_F(ShellFileOperationTest, TheRootAndTheHomeFolderAreNeverMovedOrDeleted)
{
    TShellTestEnv::MakeFile(Env.Home() + "/keep", "k");
    for (TShellOp op : {TShellOp::Trash, TShellOp::Delete, TShellOp::Move})
        for (const QString& path : {QString("/"), Env.Home()}) {
            // The path "/" is the real root of the machine running the test, so the refusal must
            // come before the operation touches anything. The path comes back in Failed exactly as
            // it was given.
            const TShellOpResult result = ShellFileOperation(op, {path}, Dst());
            EXPECT_EQ(result.Failed, QStringList({path}));
        }
    EXPECT_EQ(TShellTestEnv::Read(Env.Home() + "/keep"), "k");
}

TEST_F(ShellFileOperationTest, MoveAcrossFileSystemsCopiesThenRemovesTheSource)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/lb-shell-XXXXXX"));
    struct stat a {};
    struct stat b {};
    // Two different device numbers are needed, because on one file system a plain rename would do
    // and the copying path would not run. Without a usable second file system the test is skipped,
    // not failed.
    if (!other.isValid() || stat(QFile::encodeName(other.path()).constData(), &a) != 0 ||
        stat(QFile::encodeName(Dst()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move across";
    TShellTestEnv::MakeFile(Src() + "/tree/sub/f", "f");
    const QString existing = TShellTestEnv::MakeFile(other.path() + "/g", "old");
    TShellTestEnv::MakeFile(Src() + "/g", "new");
    // The two sources end differently within one call: tree meets no conflict and moves, while g
    // meets the older g and is skipped. Removing sources must therefore be decided per source.
    const TShellOpResult result =
        ShellFileOperation(TShellOp::Move, {Src() + "/tree", Src() + "/g"}, other.path(), Answer(ConflictSkip));
    EXPECT_EQ(result.Done, QStringList({Src() + "/tree"}));
    EXPECT_EQ(result.Skipped, QStringList({Src() + "/g"}));
    EXPECT_EQ(TShellTestEnv::Read(other.path() + "/tree/sub/f"), "f");
    EXPECT_FALSE(QFile::exists(Src() + "/tree"));
    EXPECT_EQ(TShellTestEnv::Read(existing), "old");
    EXPECT_EQ(TShellTestEnv::Read(Src() + "/g"), "new"); // skipped: the source stays
}

// Every operation on a GBK file and a folder of GBK and plain names, beside
// the U+FFFD twin a converted GBK name would reach: each acts on its own
// bytes, goes all the way through the folder, and leaves the twin alone.
TEST_F(ShellFileOperationTest, EveryOperationActsOnNamesThatAreNotUtf8ByTheirBytes)
{
    const QByteArray src = LocalPathBytes(Src()), dst = LocalPathBytes(Dst());
    const QByteArray trash = LocalPathBytes(Env.Trash());
    const TBytesTreesRemover remover{{LocalPathBytes(Env.Work()), LocalPathBytes(Env.Home())}};
    const struct {
        TShellOp Op;
        bool SourcesStay;
        QByteArray Arrive; // the folder they arrive in, if any
    } cases[] = {
        {TShellOp::Copy, true, dst},
        {TShellOp::Move, false, dst},
        {TShellOp::Delete, false, {}},
        {TShellOp::Trash, false, trash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Op));
        RemoveBytesTree(src);
        RemoveBytesTree(dst);
        // Cuts the last component off the trash path, as /x/y/z becomes /x/y, so whatever lies
        // beside the folder of trashed files is cleared with it.
        RemoveBytesTree(trash.left(trash.lastIndexOf('/')));
        // mkdir fails on an existing folder, so its success also shows that the remains of the
        // round before are gone.
        ASSERT_EQ(mkdir(src.constData(), 0755), 0);
        ASSERT_EQ(mkdir(dst.constData(), 0755), 0);
        ASSERT_TRUE(MakeByteNamedFolder(src));
        const QStringList sources = {LocalPathText(src + '/' + GbkFile.Name), LocalPathText(src + '/' + GbkFolder)};
        const TShellOpResult result = ShellFileOperation(c.Op, sources, Dst());
        EXPECT_TRUE(result.Ok()) << result.Errors.join(u'\n').toStdString();
        EXPECT_EQ(result.Done, sources);
        // A copy leaves the five entries in place; the other operations take away exactly the GBK
        // file and the GBK folder. The twin stays in both lists.
        const QByteArrayList left = c.SourcesStay ? QByteArrayList({LatinFile.Name, GbkFolder, GbkFile2.Name, GbkFile.Name, TwinFile.Name})
                                                  : QByteArrayList({LatinFile.Name, GbkFile2.Name, TwinFile.Name});
        EXPECT_EQ(BytesFolderNames(src), left);
        EXPECT_EQ(ReadBytesFile(src + '/' + TwinFile.Name), TwinFile.Content);
        EXPECT_EQ(ReadBytesFile(src + '/' + LatinFile.Name), LatinFile.Content);
        // A deletion has no place of arrival, so its checks end here.
        if (c.Arrive.isEmpty())
            continue;
        EXPECT_EQ(ReadBytesFile(c.Arrive + '/' + GbkFile.Name), GbkFile.Content);
        EXPECT_EQ(ReadBytesFile(c.Arrive + '/' + GbkFolder + '/' + GbkInner.Name), GbkInner.Content);
        EXPECT_EQ(ReadBytesFile(c.Arrive + '/' + GbkFolder + '/' + PlainInner.Name), PlainInner.Content);
    }
}

TEST_F(ShellFileOperationTest, ErrorsAndQuestionsNameANameThatIsNotUtf8AsItReads)
{
    const QByteArray src = LocalPathBytes(Src()), dst = LocalPathBytes(Dst());
    const TBytesTreesRemover remover{{src, dst}};
    const QString missing = LocalPathText(src + '/' + GbkFile.Name);
    TShellOpResult result = ShellFileOperation(TShellOp::Delete, {missing}, QString());
    ASSERT_EQ(result.Errors.size(), 1);
    // The message shows the decoded name, while the operation itself worked with the bytes.
    EXPECT_TRUE(result.Errors[0].startsWith(Src() + QStringLiteral("/中.txt: "))) << result.Errors[0].toStdString();

    ASSERT_TRUE(WriteBytesFile(src + '/' + GbkFile.Name, "new"));
    ASSERT_TRUE(WriteBytesFile(dst + '/' + GbkFile.Name, "old"));
    QString asked;
    TShellOpCallbacks callbacks;
    // The question, too, gets the readable form of the target. The result lists, in contrast, keep
    // the path text the caller passed in, so it can be matched with the sources.
    callbacks.AskConflict = [&asked](const QString& target, bool) {
        asked = target;
        return ConflictSkip;
    };
    result = ShellFileOperation(TShellOp::Copy, {missing}, Dst(), callbacks);
    EXPECT_EQ(asked, Dst() + QStringLiteral("/中.txt"));
    EXPECT_EQ(ReadBytesFile(dst + '/' + GbkFile.Name), "old");
    EXPECT_EQ(result.Skipped, QStringList({missing}));

    // Renames from a name that is not UTF-8 to one that is: the old name is found by its bytes,
    // and the new one is written as UTF-8.
    EXPECT_EQ(ShellRename(missing, QStringLiteral("改.txt")), QString());
    EXPECT_EQ(ReadBytesFile(src + "/改.txt"), "new");
    EXPECT_FALSE(BytesPathExists(src + '/' + GbkFile.Name));
}

TEST_F(ShellFileOperationTest, LinkOperationMakesSymbolicLinks)
{
    const QString file = TShellTestEnv::MakeFile(Src() + "/t", "t");
    EXPECT_TRUE(ShellFileOperation(TShellOp::Link, {file}, Dst()).Ok());
    // The link holds the full path of the source, so it resolves from another folder.
    EXPECT_EQ(QFileInfo(Dst() + "/t").symLinkTarget(), file);
}

} // namespace
} // namespace lb::test
