/*
 * Tests of TJamShellLink, which keeps several file lists in step by sending window messages among
 * them. Real lists and recording windows are joined to one link, a list is then moved or told of
 * an operation, and the test checks both where the other lists end up and how many messages the
 * recorder saw. Counting matters because a follower that passed a change on again would still end
 * in the right folder. The link is declared before the lists and windows, so it is destroyed after
 * them.
 */
#include "localviews/ShellLink.h"

#include "ShellListFixture.h"

namespace lb::test {
namespace {

// A window of the link that records what it receives and can answer.
struct TRecordingWindow {
    TMessageWindow Window;
    // Message ids in order of arrival, kept even when React answers the message.
    std::vector<uint32_t> Received;
    // Runs after the message is recorded and may call back into the link. Left empty, the message
    // goes unanswered.
    std::function<void(TMessage&)> React;
    TRecordingWindow()
    {
        // The handler holds this object's address, so a recorder must stay where it was built. A
        // copy would still record into the original.
        Window.Procedure = [this](TMessage& message) {
            Received.push_back(message.Msg);
            if (React)
                React(message);
        };
    }
    int Count(uint32_t msg) const { return static_cast<int>(std::count(Received.begin(), Received.end(), msg)); }
};

using ShellLinkTest = ShellListFixture;

TEST_F(ShellLinkTest, LinkedListsFollowEachOtherWithoutEcho)
{
    TJamShellLink link;
    const QString a = Folder("a"), b = Folder("b");
    auto first = MakeList(a);
    auto second = MakeList(a);
    TRecordingWindow observer;
    link.RegisterWindow(&observer.Window);
    first->SetShellLink(&link);
    second->SetShellLink(&link);

    // The path goes in without a trailing slash and Path() gives it back with one, hence the added
    // "/" in the expectations.
    first->SetPath(b);
    EXPECT_EQ(second->Path(), b + "/");
    EXPECT_EQ(observer.Count(WM_JAMSETFOLDER), 1); // the follower did not pass it on again

    second->SetPath(a);
    EXPECT_EQ(first->Path(), a + "/");
    EXPECT_EQ(observer.Count(WM_JAMSETFOLDER), 2);
}

TEST_F(ShellLinkTest, ACallMadeWhileTheLinkDispatchesIsIgnored)
{
    TJamShellLink link;
    TRecordingWindow sender, echoing, other;
    for (auto* window : {&sender, &echoing, &other})
        link.RegisterWindow(&window->Window);
    const TShellID elsewhere = TShellID::FromPath(QByteArray("/"));
    // Both calls happen inside the outer SetFolder. If either were let through, the other window
    // would hold a second message and the exact comparison of its list would fail.
    echoing.React = [&](TMessage& message) {
        if (message.Msg == WM_JAMSETFOLDER) {
            link.SetFolder(&echoing.Window, elsewhere);
            link.NotifyChange(&echoing.Window);
        }
    };
    link.SetFolder(&sender.Window, TShellID::Drives());
    // The link leaves out the window named as the sender.
    EXPECT_EQ(sender.Received.size(), 0u);
    EXPECT_EQ(echoing.Count(WM_JAMSETFOLDER), 1);
    EXPECT_EQ(other.Received, std::vector<uint32_t>({WM_JAMSETFOLDER}));
    EXPECT_FALSE(link.Dispatching());
    link.NotifyChange(&sender.Window); // after the dispatch the link works again
    EXPECT_EQ(other.Count(WM_JAMREFRESHLATER), 1);
}

TEST_F(ShellLinkTest, GoUpAsksTheOthersFirstThenTheSender)
{
    const QString inner = Folder("x/y");
    TJamShellLink link;
    // The list starts in x/y, so one step up is x and a second would be the work folder itself.
    // Checking for x therefore catches a double step.
    auto list = MakeList(inner);
    TRecordingWindow silent;
    link.RegisterWindow(&silent.Window);
    list->SetShellLink(&link);
    list->GoUp(); // the silent window answers 0, so the list goes up itself
    EXPECT_EQ(silent.Count(WM_JAMGOUP), 1);
    EXPECT_EQ(list->Path(), Env.Work() + "/x/");
    EXPECT_EQ(silent.Count(WM_JAMSETFOLDER), 1); // the new folder after going up

    auto follower = MakeList(inner);
    follower->SetShellLink(&link);
    // The follower was made before it joined the link, while the list already stands in x. Its
    // path is set again now that both are linked.
    follower->SetPath(inner);
    list->GoUp(); // now the follower answers, goes up and takes the list along
    EXPECT_EQ(follower->Path(), Env.Work() + "/x/");
    EXPECT_EQ(list->Path(), Env.Work() + "/x/");
}

TEST_F(ShellLinkTest, OperationsThatChangeOtherFoldersMakeTheOthersRefresh)
{
    TJamShellLink link;
    auto list = MakeList(Folder("a"));
    TRecordingWindow observer;
    link.RegisterWindow(&observer.Window);
    list->SetShellLink(&link);
    // Refresh is true where files leave a folder: moves, a vanished cut and a rename. Copies and
    // links leave their source as it was, so the other windows need no message.
    const struct {
        TJamShellOperations Code;
        bool Refresh;
    } cases[] = {{opDragLink, false}, {opDragCopy, false}, {opDragMove, true},  {opDropLink, false},
                 {opDropCopy, false}, {opDropMove, true},  {opCutVanished, true}, {opPasteCopy, false},
                 {opPasteMove, true}, {opRename, true}};
    for (const auto& c : cases) {
        // Cleared so that each case counts its own message alone.
        observer.Received.clear();
        list->DoOperation(c.Code, {"/x"}, QString());
        EXPECT_EQ(observer.Count(WM_JAMREFRESHLATER), c.Refresh ? 1 : 0) << std::hex << c.Code;
    }
    // Ten cases give ten events, so OnOperation also fires for the codes that send no refresh.
    EXPECT_EQ(Reported.size(), std::size(cases));
    list->DoOperation(opPasteMove, {}, QString()); // no names: no event
    EXPECT_EQ(Reported.size(), std::size(cases));
}

TEST_F(ShellLinkTest, LinkMessagesDriveTheList)
{
    TShellTestEnv::MakeFile(Env.Work() + "/a/one");
    TShellTestEnv::MakeFile(Env.Work() + "/a/two");
    TJamShellLink link;
    auto list = MakeList(Env.Work() + "/a");
    list->SetShowParentFolder(true);
    list->Window()->SendMessage(WM_JAMSELECTALL);
    EXPECT_EQ(list->SelectedNames(), QStringList({"one", "two"})); // the parent item is not selected
    int populated = 0;
    list->OnPopulated = [&](QObject*) { ++populated; };
    list->Window()->SendMessage(WM_JAMREPOPULATE);
    EXPECT_EQ(populated, 1);
    // The answer 1 says the list has gone up, where a window that does not react leaves 0.
    EXPECT_EQ(list->Window()->SendMessage(WM_JAMGOUP), 1);
    EXPECT_EQ(list->Path(), Env.Work() + "/");
    const TShellID missing = TShellID::FromPath(Env.Work() + "/missing");
    const int* told = ScriptMessageBoxes(1);
    // The folder travels as the address of a TShellID, so the object has to live until the call
    // returns.
    list->Window()->SendMessage(WM_JAMSETFOLDER, reinterpret_cast<uintptr_t>(&missing));
    EXPECT_EQ(list->Path(), Env.Work() + "/"); // a folder it cannot open leaves it where it was
    EXPECT_EQ(*told, 1);                          // and says so
}

} // namespace
} // namespace lb::test
