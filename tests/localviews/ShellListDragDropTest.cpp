/*
 * Tests of what a file list does with things dropped on it. Drags are played by sending enter,
 * move and drop events to the viewport, with no mouse involved. Entries dragged from the remote
 * side carry no local files, so the list just reports the folder they should be downloaded to;
 * local files given as URLs are really copied or moved. The point of the drop decides the
 * destination, either a folder item or the list's own folder.
 */
#include "ShellListFixture.h"

#include "platform/shell/ShellClipboard.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

namespace lb::test {
namespace {

// Adds the drag helpers to the fixture. The lists must be shown and laid out before a point is
// taken from them.
class ShellListDragDropTest : public ShellListFixture {
protected:
    // Drags `data` over the list to `point` and drops it; true when accepted.
    static bool DropAt(TJamShellList& list, QMimeData& data, QPoint point,
                       Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
    {
        // Item views take their drag events on the viewport, and the points are in its
        // coordinates.
        QWidget* viewport = list.viewport();
        QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(viewport, &enter);
        // A refusal at the enter or move step ends the drag without a drop, as it would with a
        // real one.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    static QPoint CenterOf(TJamShellList& list, const QString& caption)
    {
        return list.visualRect(list.model()->index(list.FindItem(caption), 0)).center();
    }
    // A point near the lower left corner. It is background only while the rows end above it, so
    // the tests keep their folders small.
    static QPoint Background(TJamShellList& list) { return {40, list.viewport()->height() - 45}; }
    // The caller owns the data and must keep it until the drop is done, as the events hold a bare
    // pointer to it.
    static std::unique_ptr<QMimeData> RemoteEntries()
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(RemoteEntriesMimeType, "remote-file.bin");
        return data;
    }
    // Hidden entries are included, so a stray temporary file would be noticed too. Sorting by name
    // lets two listings be compared directly.
    static QStringList Contents(const QString& dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(ShellListDragDropTest, RemoteEntriesOnlyReportWhereToDownload)
{
    const QString dir = Folder("here");
    QDir().mkpath(dir + "/sub");
    TShellTestEnv::MakeFile(dir + "/file.txt");
    auto list = MakeList(dir);
    list->show();
    auto computer = MakeList(QString());
    computer->show();
    auto desktop = MakeList(QString());
    desktop->SetSpecialFolder(SF_DESKTOP);
    desktop->show();
    const QStringList before = Contents(dir);
    QStringList reported;
    for (TJamShellList* target : {list.get(), computer.get(), desktop.get()}) {
        target->DownLoadDrag = true;
        // The three lists add to the same record, which is cleared before each case.
        target->OnDragDownLoad = [&](const QString& path) { reported.append(path); };
    }
    Select(*list, {"sub"}); // remote drops may land on a selected item
    // A folder item gives its own path without a trailing slash, while a file or the background
    // gives the list's folder with one: a drop on "file.txt" reports "here/", one on "sub" reports
    // "here/sub". Computer and the desktop's background are refused, but Home on the desktop is a
    // real folder and is accepted.
    const struct {
        TJamShellList* List;
        QPoint Point;
        bool Accepted;
        QString Reported;
    } cases[] = {
        {list.get(), CenterOf(*list, "sub"), true, dir + "/sub"},
        {list.get(), CenterOf(*list, "file.txt"), true, dir + "/"},
        {list.get(), Background(*list), true, dir + "/"},
        {computer.get(), Background(*computer), false, {}},
        {desktop.get(), CenterOf(*desktop, "Computer"), false, {}},
        {desktop.get(), CenterOf(*desktop, "Home"), true, Env.Home()},
        {desktop.get(), Background(*desktop), false, {}},
    };
    for (const auto& c : cases) {
        reported.clear();
        auto data = RemoteEntries();
        EXPECT_EQ(DropAt(*c.List, *data, c.Point), c.Accepted) << c.Reported.toStdString();
        EXPECT_EQ(reported, c.Accepted ? QStringList({c.Reported}) : QStringList());
    }
    EXPECT_EQ(Contents(dir), before); // nothing local was created
    EXPECT_TRUE(Reported.empty());

    list->DownLoadDrag = false; // without the main window's drag, remote entries are refused
    auto data = RemoteEntries();
    reported.clear();
    EXPECT_FALSE(DropAt(*list, *data, Background(*list)));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(ShellListDragDropTest, FilesFromAnotherProgramAreCopiedOrMovedByTheKeys)
{
    const QString src = Folder("src"), dst = Folder("dst");
    TShellTestEnv::MakeFile(src + "/c", "c");
    TShellTestEnv::MakeFile(src + "/m", "m");
    QDir().mkpath(dst + "/inner");
    auto list = MakeList(dst);
    list->show();
    QMimeData copy;
    copy.setUrls({QUrl::fromLocalFile(src + "/c")});
    // Control asks for a copy, and the background stands for the list's own folder.
    EXPECT_TRUE(DropAt(*list, copy, Background(*list), Qt::ControlModifier));
    QMimeData move;
    move.setUrls({QUrl::fromLocalFile(src + "/m")});
    // Shift asks for a move, and the point picks the folder "inner" inside the list.
    EXPECT_TRUE(DropAt(*list, move, CenterOf(*list, "inner"), Qt::ShiftModifier));
    EXPECT_TRUE(QFile::exists(src + "/c") && QFile::exists(dst + "/c"));
    EXPECT_FALSE(QFile::exists(src + "/m"));
    EXPECT_EQ(TShellTestEnv::Read(dst + "/inner/m"), "m");
    ASSERT_EQ(Reported.size(), 2u);
    EXPECT_EQ(Reported[0].Code, opDropCopy);
    EXPECT_EQ(Reported[0].Destination, dst + "/");
    EXPECT_EQ(Reported[1].Code, opDropMove);
    EXPECT_EQ(Reported[1].Files, QStringList({src + "/m"}));
    EXPECT_EQ(Reported[1].Destination, dst + "/inner");
}

TEST_F(ShellListDragDropTest, DropsOnSelectedItemsOrAReadOnlyListAreRefused)
{
    const QString src = Folder("src"), dst = Folder("dst");
    TShellTestEnv::MakeFile(src + "/f");
    QDir().mkpath(dst + "/inner");
    auto list = MakeList(dst);
    list->show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(src + "/f")});
    Select(*list, {"inner"});
    // Local files are refused on a selected folder, where remote entries would be accepted.
    EXPECT_FALSE(DropAt(*list, data, CenterOf(*list, "inner")));
    // With the selection gone and the point on the background, the read-only flag alone accounts
    // for the next refusal.
    list->selectionModel()->clearSelection();
    list->ReadOnly = true;
    EXPECT_FALSE(DropAt(*list, data, Background(*list)));
    EXPECT_TRUE(QFile::exists(src + "/f"));
    EXPECT_TRUE(Reported.empty());
}

} // namespace
} // namespace lb::test
