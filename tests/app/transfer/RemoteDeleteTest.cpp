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

class RemoteDelete : public RigTest {
protected:
    // The listed folder entries of these exact names, as the remote list's
    // rows hold them.
    std::vector<SkiffFileInfo> Folders(const std::vector<std::string>& names)
    {
        std::vector<SkiffFileInfo> entries;
        for (const std::string& name : names) {
            const int index = Rig.Client.Directories->IndexOfExactName(name);
            EXPECT_GE(index, 0) << name;
            if (index >= 0)
                entries.push_back(Rig.Client.Directories->GetInfo(index));
        }
        return entries;
    }
};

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

    DeleteRemoteItems(Rig.Context, Folders({"t"}), {"f.txt"});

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

    DeleteRemoteItems(Rig.Context, Folders({"locked"}), {});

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

    DeleteRemoteItems(Rig.Context, Folders({"T", "linkB"}), {});

    EXPECT_EQ(TreeOf(Rig.Remote("q")),
              (std::map<std::string, std::string>{{"B/", ""}, {"B/b.txt", "b"}, {"q.txt", "q"}}));
}

// A link and a folder whose names differ only in letter case: the chosen
// row goes, link or folder as its own entry says, and nothing the link
// points at is touched. Both ways round.
TEST_F(RemoteDelete, TheChosenEntryGoesNotOneWithTheSameNameInAnotherCase)
{
    struct Case {
        const char* Folder; // a real folder holding in.txt
        const char* Link;   // a link to the sibling folder B
        const char* Chosen;
    } const cases[] = {{"A", "a", "a"}, {"a", "A", "a"}, {"A", "a", "A"}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Chosen);
        const std::string folder = c.Folder;
        const std::string link = c.Link;
        const std::string top = "k" + std::to_string(round++);
        const std::map<std::string, std::string> sibling = {{"b1.txt", "1"}, {"b2.txt", "2"}};
        MakeTree(Rig.Remote(top + "/B"), sibling);
        MakeTree(Rig.Remote(top + "/c"), {{folder + "/", ""}, {folder + "/in.txt", "i"}, {link, "-> ../B"}});
        ShowRemote("/upload/" + top + "/c");

        DeleteRemoteItems(Rig.Context, Folders({c.Chosen}), {});

        const std::map<std::string, std::string> left = c.Chosen == folder
            ? std::map<std::string, std::string>{{link, "-> ../B"}}
            : std::map<std::string, std::string>{{folder + "/", ""}, {folder + "/in.txt", "i"}};
        EXPECT_EQ(TreeOf(Rig.Remote(top + "/c")), left);
        EXPECT_EQ(TreeOf(Rig.Remote(top + "/B")), sibling);
    }
}

} // namespace
} // namespace lb::test
