// Remote delete against vsftpd: a whole tree goes; a folder the server will
// not enter and links to ".." or to a sibling delete nothing outside the
// folder being deleted.
#include "TransferRig.h"

#include "app/transfer/RemoteDelete.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lb::test {
namespace {

using RemoteDelete = RigTest;

TEST_F(RemoteDelete, RemovesAWholeTreeAndTheChosenFiles)
{
    MakeTree(Rig.Remote("p"), {{"t/", ""},
                               {"t/a.txt", "a"},
                               {"t/b/", ""},
                               {"t/b/c.txt", "c"},
                               {"t/b/d/", ""},
                               {"t/b/d/e.txt", "e"},
                               {"f.txt", "f"},
                               {"keep.txt", "k"}});
    ShowRemote("/upload/p");

    DeleteRemoteItems(Rig.Context, {"t"}, {"f.txt"});

    EXPECT_EQ(TreeOf(Rig.Remote("p")), (std::map<std::string, std::string>{{"keep.txt", "k"}}));
    EXPECT_EQ(Rig.Client.CurrentDirectory, "/upload/p");
    EXPECT_EQ(Rig.Client.Files->Count(), 1); // the folder is listed again
    EXPECT_FALSE(Rig.Sent("CDUP"));
    EXPECT_EQ(Rig.State.RunMode, TRunMode::Idle);
    EXPECT_TRUE(Rig.StatusTexts.empty());
}

// The server refuses to enter "locked": nothing of the parent or of a
// sibling tree may go in its place.
TEST_F(RemoteDelete, RefusedFolderDeletesNothing)
{
    const std::map<std::string, std::string> tree = {{"parent.txt", "p"},    {"locked/", ""},
                                                     {"locked/in.txt", "i"}, {"sib/", ""},
                                                     {"sib/s.txt", "s"},      {"locked/sub/", ""}};
    MakeTree(Rig.Remote("p"), tree);
    ASSERT_EQ(::chmod(Rig.Remote("p/locked").c_str(), 0700), 0); // root's own: user ftp may not enter
    ShowRemote("/upload/p");

    DeleteRemoteItems(Rig.Context, {"locked"}, {});

    EXPECT_EQ(TreeOf(Rig.Remote("p")), tree);
    EXPECT_FALSE(Rig.Sent("DELE"));
    EXPECT_FALSE(Rig.Sent("RMD"));
}

TEST_F(RemoteDelete, LinksAreDeletedThemselvesNeverEntered)
{
    MakeTree(Rig.Remote("q"), {{"B/", ""},
                               {"B/b.txt", "b"},
                               {"T/", ""},
                               {"T/t.txt", "t"},
                               {"T/toB", "-> ../B"},
                               {"T/up", "-> .."},
                               {"T/abs", "-> /upload/q/B"},
                               {"linkB", "-> B"},
                               {"q.txt", "q"}});
    ShowRemote("/upload/q");

    DeleteRemoteItems(Rig.Context, {"T", "linkB"}, {});

    EXPECT_EQ(TreeOf(Rig.Remote("q")),
              (std::map<std::string, std::string>{{"B/", ""}, {"B/b.txt", "b"}, {"q.txt", "q"}}));
}

} // namespace
} // namespace lb::test
