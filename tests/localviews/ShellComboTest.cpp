/*
 * Tests the folder combo both alone and linked to a file list. In the linked tests a pane joins
 * combo, list and an observer through one shell link: a folder entered in one view reaches the
 * other over the link, and the observer records what passes, so a test can tell one announcement
 * from an echo. Permanent entries form a fixed frame, while the path parts of the current folder
 * come and go below their volume. The helpers separate those parts from the frame, because their
 * number depends on where the temporary folders lie.
 */
#include "ShellTreeFixture.h"

#include "localviews/ShellCombo.h"

#include <QLineEdit>

namespace lb::test {
namespace {

class ShellComboTest : public ShellTreeFixture {
protected:
    // A combo and a file list on one link, with an observer of what the link
    // passes on.
    struct TPane {
        // Members are destroyed in reverse order, so the list, the combo and the observer go
        // before the link they were joined to.
        TJamShellLink Link;
        TLinkObserver Observer;
        std::unique_ptr<TJamShellCombo> Combo;
        std::unique_ptr<TJamShellList> List;
    };
    std::unique_ptr<TPane> MakePane(const QString& path)
    {
        auto pane = std::make_unique<TPane>();
        pane->Combo = std::make_unique<TJamShellCombo>();
        pane->Combo->resize(300, 24);
        pane->Link.RegisterWindow(&pane->Observer.Window);
        pane->Combo->SetShellLink(&pane->Link);
        // The list already stands in its folder when it joins the link. Tests that count
        // announcements clear Observer.Folders afterwards, so that only their own steps are
        // counted.
        pane->List = MakeList(path);
        pane->List->SetShellLink(&pane->Link);
        return pane;
    }
    // The entries after the permanent ones: object names and levels.
    static std::vector<std::pair<QString, int>> Parts(const TJamShellCombo& combo)
    {
        std::vector<std::pair<QString, int>> parts;
        for (int i = 0; i < combo.count(); ++i)
            if (!combo.Item(i).Permanent)
                parts.emplace_back(combo.Item(i).ObjectName, combo.Item(i).Level);
        return parts;
    }
    // Row of the first path part, or -1 when the combo holds permanent entries only.
    static int FirstPart(const TJamShellCombo& combo)
    {
        for (int i = 0; i < combo.count(); ++i)
            if (!combo.Item(i).Permanent)
                return i;
        return -1;
    }
    // The parts `path` should give below the volume entry that holds it.
    static std::vector<std::pair<QString, int>> ExpectedParts(const TJamShellCombo& combo, const QString& path)
    {
        // Parts are inserted directly below their volume, so the row above the first part is the
        // volume. The combo must hold at least one part, since a result of -1 would give row -2
        // here.
        const int drive = FirstPart(combo) - 1;
        const TJamComboItem volume = combo.Item(drive);
        EXPECT_TRUE(volume.IsDriveRoot);
        std::vector<std::pair<QString, int>> parts;
        int level = volume.Level;
        // Cuts the volume's name off the front, then counts levels up from the volume: with "/" at
        // level 2, "/a/b" gives ("a", 3) and ("b", 4). Empty pieces from doubled or trailing
        // slashes add no level.
        for (const QString& part : path.mid(volume.ObjectName.size()).split('/', Qt::SkipEmptyParts))
            parts.emplace_back(part, ++level);
        return parts;
    }
};

TEST_F(ShellComboTest, FillsTheDesktopThenComputersVolumesThenTheOtherFolders)
{
    TJamShellCombo combo;
    EXPECT_EQ(combo.Version(), "TJamShellCombo V3.11");
    TShellBrowser computer;
    computer.OpenID(TShellID::Drives());
    // The number of volumes differs between machines, so it is taken from the shell and the later
    // rows are worked out from it.
    const int volumes = static_cast<int>(computer.Enumerate().size());
    ASSERT_GE(volumes, 1);
    // Desktop and Computer come before the volumes, Home and the desktop folder after them. One
    // volume gives 5 rows, with Home at 3 and the folder at 4.
    ASSERT_EQ(combo.count(), 2 + volumes + 2);
    struct TExpect {
        int Index;
        QString ObjectName;
        int Level;
        bool DriveRoot;
        std::optional<TShellID> ID;
    };
    // Two rows are named "Desktop": row 0 is the virtual root at level 0, the last one the real
    // folder at level 1. Only level and ID tell them apart.
    const TExpect expected[] = {
        {0, "Desktop", 0, false, TShellID::Desktop()},
        {1, "Computer", 1, false, TShellID::Drives()},
        {2, "/", 2, true, TShellID::FromPath(QByteArray("/"))},
        {2 + volumes, "Home", 1, false, TShellID::FromPath(Env.Home())},
        {3 + volumes, "Desktop", 1, false, TShellID::FromPath(Env.Desktop())},
    };
    for (const TExpect& entry : expected) {
        SCOPED_TRACE(entry.Index);
        const TJamComboItem item = combo.Item(entry.Index);
        EXPECT_EQ(item.ObjectName, entry.ObjectName);
        EXPECT_EQ(item.Level, entry.Level);
        EXPECT_EQ(item.IsDriveRoot, entry.DriveRoot);
        EXPECT_EQ(item.IDList, entry.ID);
        EXPECT_TRUE(item.Permanent);
    }
    for (int i = 2; i < 2 + volumes; ++i) {
        EXPECT_EQ(combo.Item(i).Level, 2);
        EXPECT_TRUE(combo.Item(i).IsDriveRoot);
    }
    // A new combo starts on Computer, not on row 0.
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Edit()->text(), "Computer");
}

TEST_F(ShellComboTest, EnteringAFolderAddsItsPathPartsWithoutEcho)
{
    const QString deep = Folder("one/two");
    auto pane = MakePane(Env.Work());
    TJamShellCombo& combo = *pane->Combo;
    pane->Observer.Folders.clear();
    pane->List->SetPath(deep);
    // Stops the test here if no parts were added, as ExpectedParts relies on them.
    ASSERT_GT(FirstPart(combo), 0);
    EXPECT_EQ(Parts(combo), ExpectedParts(combo, deep));
    // The deepest part is the selected one: parts that start at row 3 and number four end at row
    // 6.
    EXPECT_EQ(combo.ItemIndex(), FirstPart(combo) + static_cast<int>(Parts(combo).size()) - 1);
    EXPECT_EQ(combo.Item(combo.ItemIndex()).ObjectName, "two");
    EXPECT_EQ(combo.Item(combo.ItemIndex()).IDList, TShellID::FromPath(deep));
    EXPECT_EQ(combo.Edit()->text(), "two");
    EXPECT_EQ(pane->Observer.Folders.size(), 1u); // the list's own, nothing echoed

    // From here the edit shows the whole path rather than the last name; the entries keep their
    // short names.
    combo.ShowFullPath = true;
    pane->List->SetPath(Env.Work() + "/one");
    EXPECT_EQ(combo.Edit()->text(), Env.Work() + "/one");
    EXPECT_EQ(Parts(combo), ExpectedParts(combo, Env.Work() + "/one")); // "two" went
}

TEST_F(ShellComboTest, AHiddenFolderGetsItsPartsWithoutAnError)
{
    const QString hidden = Folder(".config/app");
    auto pane = MakePane(Env.Work());
    int* boxes = ScriptMessageBoxes(IDOK);
    EXPECT_NO_THROW(pane->List->SetPath(hidden));
    EXPECT_EQ(Parts(*pane->Combo), ExpectedParts(*pane->Combo, hidden));
    EXPECT_EQ(pane->Combo->Edit()->text(), "app");
    // Read after the move, so a message box shown on the way would be counted.
    EXPECT_EQ(*boxes, 0);
    // A folder that no longer exists, announced late, still only adds parts.
    EXPECT_NO_THROW(pane->Combo->SetFolderIDList(TShellID::FromPath(Env.Work() + "/gone/away")));
    EXPECT_EQ(pane->Combo->Edit()->text(), "away");
}

TEST_F(ShellComboTest, ChoosingAnEarlierPartTrimsTheLaterOnesAndTellsTheLinkOnce)
{
    const QString deep = Folder("one/two/three");
    auto pane = MakePane(Env.Work());
    TJamShellCombo& combo = *pane->Combo;
    pane->List->SetPath(deep);
    // How many parts lie above "one" depends on the temporary folder, so only the difference is
    // checked: "two" and "three" go, which makes 2 fewer.
    const int partsBefore = static_cast<int>(Parts(combo).size());
    pane->Observer.Folders.clear();
    const int one = combo.findText("one");
    ASSERT_GE(one, 0);
    combo.SetItemIndex(one);
    EXPECT_EQ(static_cast<int>(Parts(combo).size()), partsBefore - 2);
    EXPECT_EQ(combo.findText("two"), -1);
    EXPECT_EQ(combo.findText("three"), -1);
    // The list follows the combo over the same link, yet must not announce the folder a second
    // time.
    ASSERT_EQ(pane->Observer.Folders.size(), 1u);
    EXPECT_EQ(pane->Observer.Folders[0], TShellID::FromPath(Env.Work() + "/one"));
    EXPECT_EQ(pane->List->Path(), Env.Work() + "/one/");

    // A permanent entry: the list goes to Computer and every part goes.
    pane->Observer.Folders.clear();
    combo.setCurrentIndex(1); // as when the user picks it from the drop-down
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test emits it
    // itself.
    emit combo.activated(1);
    EXPECT_TRUE(Parts(combo).empty());
    EXPECT_EQ(pane->List->GetFolderID(), TShellID::Drives());
}

TEST_F(ShellComboTest, VirtualFoldersSelectTheirEntries)
{
    const QString dir = Folder("dir");
    auto pane = MakePane(dir);
    TJamShellCombo& combo = *pane->Combo;
    pane->List->SetSpecialFolder(SF_DRIVES);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_TRUE(Parts(combo).empty());
    EXPECT_EQ(combo.Edit()->text(), "Computer");
    pane->List->SetSpecialFolder(SF_DESKTOP);
    // The virtual desktop selects row 0, not the desktop folder of the same name at the end.
    EXPECT_EQ(combo.ItemIndex(), 0);
}

TEST_F(ShellComboTest, ATypedPathWithEnterTakesTheViewsThere)
{
    const QString target = Folder("typed/here");
    auto pane = MakePane(Env.Work());
    TJamShellCombo& combo = *pane->Combo;
    std::vector<int> keys;
    combo.OnKeyPress = [&](QObject* sender, QKeyEvent* key) {
        EXPECT_EQ(sender, &combo);
        keys.push_back(key->key());
    };
    pane->Observer.Folders.clear();
    combo.Edit()->setText(Env.Work() + "/typed/missing");
    Press(*combo.Edit(), Qt::Key_Return);
    // A path that does not exist is not announced, so the other views stay where they are.
    EXPECT_TRUE(pane->Observer.Folders.empty());
    EXPECT_EQ(combo.Edit()->text(), Env.Work() + "/typed/missing"); // kept for correcting

    combo.Edit()->setText(target);
    Press(*combo.Edit(), Qt::Key_Return);
    ASSERT_EQ(pane->Observer.Folders.size(), 1u);
    EXPECT_EQ(pane->Observer.Folders[0], TShellID::FromPath(target));
    EXPECT_EQ(pane->List->Path(), target + "/");
    EXPECT_EQ(combo.Item(combo.ItemIndex()).ObjectName, "here");
    // An ordinary key shows that the handler is connected; without it, an empty record of Enter
    // would prove nothing.
    Press(*combo.Edit(), Qt::Key_A);
    EXPECT_EQ(keys, std::vector<int>({Qt::Key_A})); // Enter never reached OnKeyPress
}

TEST_F(ShellComboTest, AddItemRules)
{
    TJamShellCombo combo;
    const int before = combo.count();
    // With both names empty there is nothing to show, and no row is added.
    combo.AddItem(-1, "", "", 0, 0, std::nullopt, true);
    EXPECT_EQ(combo.count(), before);
    // An index past the end appends, so the new row lands at the old count. As the first name is
    // empty, ObjectName comes from the second.
    combo.AddItem(1000, "", "Shown", 0, 3, std::nullopt, false);
    EXPECT_EQ(combo.count(), before + 1);
    EXPECT_EQ(combo.Item(before).ObjectName, "Shown");
    EXPECT_FALSE(combo.Item(before).IDList.has_value());
    // Starting from -1 takes in the whole list; only the row just added is not permanent.
    combo.RemoveNonPermanent(-1);
    EXPECT_EQ(combo.count(), before);
    combo.SetShowOptions(soShowFiles | soShowHidden);
    // soShowFiles is dropped from the options, while soShowHidden is kept.
    EXPECT_EQ(combo.ShowOptions(), soShowHidden);
}

TEST_F(ShellComboTest, PlainStringsFromOtherCodeBecomePermanentTopLevelEntries)
{
    const QString dir = Folder("named");
    TJamShellCombo combo;
    const int before = combo.count();
    // This is QComboBox's own addItem, which brings neither level nor ID, unlike the combo's
    // AddItem.
    combo.addItem(dir);
    combo.addItem("plain words");
    // Runs pending events, so that anything queued for the new rows is done before they are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(combo.count(), before + 2);
    for (int i : {before, before + 1}) {
        EXPECT_TRUE(combo.Item(i).Permanent);
        EXPECT_EQ(combo.Item(i).Level, 0);
        // Even the row made from an existing path carries no ID.
        EXPECT_FALSE(combo.Item(i).IDList.has_value());
    }
    EXPECT_EQ(combo.Item(before).ObjectName, "named"); // the shell's name of the path
    EXPECT_EQ(combo.Item(before + 1).ObjectName, "plain words");
}

TEST_F(ShellComboTest, DrawsTheFaceAndTheDropDownAndReportsTheCloseUp)
{
    const QString deep = Folder("a/b");
    auto pane = MakePane(Env.Work());
    TJamShellCombo& combo = *pane->Combo;
    pane->List->SetPath(deep);
    int closed = 0;
    combo.OnCloseUp = [&](QObject* sender) {
        EXPECT_EQ(sender, &combo);
        ++closed;
    };
    combo.show();
    // Grabbing renders the widget, which runs the painting code without comparing pixels.
    EXPECT_FALSE(combo.grab().isNull());
    combo.Edit()->setFocus();
    combo.showPopup();
    EXPECT_FALSE(combo.view()->grab().isNull());
    combo.hidePopup();
    EXPECT_EQ(closed, 1);
    EXPECT_GT(combo.Edit()->geometry().left(), combo.iconSize().width()); // the icon stays visible
}

} // namespace
} // namespace lb::test
