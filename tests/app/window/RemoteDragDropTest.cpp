// Drag and drop of the remote list with synthetic events: remote rows
// dragged onto the local pane, local files dropped on the list, and the
// list's own rows dropped on one of its folder rows.
#include "PaneTestSupport.h"

#include "remoteviews/FtpListViewDrag.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace lb {
namespace {

using namespace test;

// Scans the model from the top and gives the centre of the first row with this name, in viewport
// coordinates, which is what the synthetic events use. An unknown name records a non-fatal failure
// and yields the point (0,0), so the calling test goes on.
QPoint RowPoint(const TMainForm& f, const std::string& name)
{
    const TSkiffListModel* model = f.SkiffListView1->Model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->Name(row) == name)
            return f.SkiffListView1->ActiveView()->visualRect(model->index(row, 0)).center();
    ADD_FAILURE() << "no row " << name;
    return {};
}

// Three pixels above the viewport's lower edge. This is empty space only while the rows do not
// fill the list, so use it with short listings.
QPoint BelowTheRows(const TMainForm& f) { return QPoint(5, f.SkiffListView1->ActiveView()->viewport()->height() - 3); }

// Each test gets its own server, main window and temporary folder. Results are checked on the
// server's disk through Uploaded(), while actions go through the window connected to that server.
class RemoteDragDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = VsftpdServer::Start(&why);
        LB_REQUIRE_SERVER(Server, why);
        ASSERT_TRUE(Server->AddFolder("upload/inbox"));
        ASSERT_TRUE(Server->AddFile("upload/there.txt", "there"));
        // The anonymous user writes into it, as into the upload folder.
        ASSERT_TRUE(QFile::setPermissions(Uploaded("inbox"), QFile::Permissions(0x7777)));
        // "." resolves to the upload folder itself. Creating, renaming or removing entries needs
        // write permission on the folder that holds them, so the move of there.txt depends on this
        // and on the same setting for inbox.
        ASSERT_TRUE(QFile::setPermissions(Uploaded("."), QFile::Permissions(0x7777)));
        ASSERT_TRUE(QFile::setPermissions(Uploaded("there.txt"), QFile::Permissions(0x6666)));
        Windows = StartWindow();
        ASSERT_TRUE(ConnectTo(Form(), Server->Port()));
        // Report style has to be set before any test asks for row positions; the edge scrolling
        // test also casts the active view to a QTreeView.
        Form().SkiffListView1->SetViewStyle(vsReport);
        Form().JamShellList1->SetViewStyle(vsReport);
    }
    TMainForm& Form() { return *Windows.MainForm; }
    // Maps a path below the server's upload folder to the real file on disk, so "inbox/one.txt"
    // can be checked without asking the client what it believes is there.
    QString Uploaded(const QString& relative) const { return QDir(QString::fromStdString(Server->UploadDir())).filePath(relative); }

    // Waits until inbox is in the list, because RowPoint can only find rows that the model already
    // holds.
    void EnterUpload()
    {
        Form().Skiff1->ChangeDirectory("/upload");
        ASSERT_TRUE(WaitForRemote(Form(), "inbox"));
    }

    // Drags local files over the list to `over` points, drops them at the
    // last one; true when the drop was taken.
    bool DropFiles(const QStringList& paths, const std::vector<QPoint>& over)
    {
        // Lives on the stack for the whole drag: the events below only carry its address and do
        // not own it.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QWidget* viewport = Form().SkiffListView1->ActiveView()->viewport();
        // `over` must not be empty: its first point is where the drag enters and its last is where
        // it is dropped.
        QDragEnterEvent enter(over.front(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        // A refused enter ends the drag, as it would with a real one: no move or drop is sent
        // after it.
        if (!enter.isAccepted())
            return false;
        // The entry point gets a move as well, so a row under it is handled before the drag goes
        // on to the next point.
        for (const QPoint& point : over) {
            QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QDropEvent drop(over.back(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    // Drops a drag's data on the local list's row `name`; true when the
    // drop was taken. The list reports that row's folder as the target.
    bool DropOnLocalRow(QMimeData* data, const QString& name)
    {
        TJamShellList& list = *Form().JamShellList1;
        QWidget* viewport = list.viewport();
        // The row must already be listed; callers wait for FindItem to return 0 or more first. A
        // negative row would give an invalid index and so no usable point.
        const QPoint point = list.visualRect(list.model()->index(list.FindItem(name), 0)).center();
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // Only the drop's own answer counts here; a refused enter does not end the sequence early.
        // The data stays with the caller, who deletes it.
        return drop.isAccepted();
    }

    // Members are destroyed in reverse order, so the window goes before the server it is connected
    // to.
    std::unique_ptr<VsftpdServer> Server;
    TStartupWindows Windows;
    QTemporaryDir Local;
};

TEST_F(RemoteDragDropTest, OutgoingDragCarriesOnlyThePrivateType)
{
    TMainForm& f = Form();
    ASSERT_TRUE(WaitForRemote(f, "hello.txt"));
    QStringList formats;
    bool downloadDrag = false;
    TRemoteDragData payload;
    // Takes the place of the blocking drag. It receives ownership of the data and must delete it,
    // so everything the checks need is copied out first.
    f.RunRemoteDrag = [&](QMimeData* data) {
        formats = data->formats();
        // The flag is set only for the length of the drag: it is read here while the drag runs,
        // and checked to be off again once SkiffListView1BeginDrag has returned.
        downloadDrag = f.JamShellList1->DownLoadDrag;
        EXPECT_TRUE(DecodeRemoteDrag(data, payload));
        delete data;
    };
    SelectRemote(f, {"pub", "hello.txt"});
    f.SkiffListView1BeginDrag();
    EXPECT_EQ(formats, QStringList{QString::fromLatin1(RemoteDragMimeType)});
    // These two are the types other programs commonly accept; offering either would let a remote
    // name be dropped there as if it were a local file or text.
    EXPECT_FALSE(formats.contains("text/uri-list"));
    EXPECT_FALSE(formats.contains("text/plain"));
    EXPECT_TRUE(downloadDrag);
    EXPECT_FALSE(f.JamShellList1->DownLoadDrag);
    EXPECT_EQ(payload.Folder, "/");
    ASSERT_EQ(payload.Entries.size(), 2u);
    EXPECT_EQ(payload.Entries[0].Name, "pub");
    EXPECT_TRUE(payload.Entries[0].IsFolder);
    EXPECT_EQ(payload.Entries[1].Name, "hello.txt");
}

TEST_F(RemoteDragDropTest, RemoteRowsDroppedOnALocalFolderDownloadThereUnlessTheFolderChanged)
{
    TMainForm& f = Form();
    ASSERT_TRUE(WaitForRemote(f, "hello.txt"));
    ASSERT_TRUE(QDir().mkpath(Local.filePath("target")));
    f.JamShellList1->SetPath(Local.path());
    ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->FindItem("target") >= 0; }));
    TBoxes boxes;
    bool changeFolder = false;
    // The hook serves both drags of this test. It captures changeFolder by reference, so setting
    // that later makes the second drag change the remote folder between the drop and the drag's
    // end.
    f.RunRemoteDrag = [&](QMimeData* data) {
        EXPECT_TRUE(DropOnLocalRow(data, "target"));
        delete data;
        if (changeFolder) {
            f.Skiff1->ChangeDirectory("/pub");
            // Waiting here also runs the event loop inside the drag, so a download started too
            // early would have the chance to show itself in the check below.
            EXPECT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/pub"; }, kServerMs));
        }
        // Nothing has started yet: the download waits for the drag's end.
        EXPECT_FALSE(QFile::exists(Local.filePath("target/hello.txt")));
    };
    SelectRemote(f, {"hello.txt", "pub"});
    f.SkiffListView1BeginDrag();
    // A file can exist on disk before the run has finished, so both conditions are needed before
    // the results are checked.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Local.filePath("target/pub/readme.txt")) && Settled(f); }, kServerMs));
    EXPECT_TRUE(QFileInfo(Local.filePath("target/hello.txt")).isFile());
    // One question covers the whole drag, and its text names the number of dragged entries:
    // hello.txt and pub make 2.
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral("2")));

    // The same drag, but the client went elsewhere before the drop was
    // handled: nothing is fetched.
    QDir(Local.filePath("target")).removeRecursively();
    // The target starts empty again, so anything found in it at the end could only come from the
    // second drag.
    ASSERT_TRUE(QDir().mkpath(Local.filePath("target")));
    f.JamShellList1->RefreshItems();
    ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->FindItem("target") >= 0; }));
    changeFolder = true;
    SelectRemote(f, {"hello.txt"});
    f.SkiffListView1BeginDrag();
    // Something that must not happen cannot be waited for, so the event loop gets a fixed time in
    // which a wrong download could start. The box count staying at 1 shows that no second question
    // came up.
    Pump(300);
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(QDir(Local.filePath("target")).isEmpty());
}

// The folder row under the drop may be the user's link to a folder
// (www -> srv-www): what is dropped lands in the link's target.
TEST_F(RemoteDragDropTest, RemoteRowsDroppedOnALinkedLocalFolderLandInItsTarget)
{
    TMainForm& f = Form();
    ASSERT_TRUE(WaitForRemote(f, "hello.txt"));
    const QString target = Local.filePath("srv-www");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::link(target, Local.filePath("www")));
    f.JamShellList1->SetPath(Local.path());
    ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->FindItem("www") >= 0; }));
    TBoxes boxes;
    f.RunRemoteDrag = [&](QMimeData* data) {
        EXPECT_TRUE(DropOnLocalRow(data, "www"));
        delete data;
    };
    SelectRemote(f, {"hello.txt", "pub"});
    f.SkiffListView1BeginDrag();
    // The box shows that the run has begun. Settled alone could already hold before the download
    // starts, as it waits for the drag's end.
    ASSERT_TRUE(WaitFor([&] { return boxes.Texts.size() == 1 && Settled(f); }, kServerMs));
    EXPECT_EQ(f.StatusPanel->text(), "完成");
    EXPECT_TRUE(QFileInfo(target + "/hello.txt").isFile());
    EXPECT_TRUE(QFileInfo(target + "/pub/readme.txt").isFile());
    // The link must survive as a link and not be replaced by a real folder of the same name.
    EXPECT_EQ(QFileInfo(Local.filePath("www")).symLinkTarget(), target);
}

TEST_F(RemoteDragDropTest, LocalFilesGoIntoTheFolderRowUnderTheDropOrTheCurrentFolder)
{
    TMainForm& f = Form();
    EnterUpload();
    const QString one = Local.filePath("one.txt");
    const QString two = Local.filePath("two.txt");
    for (const QString& path : {one, two}) {
        // Goes out of scope on each turn, which closes the file and writes its buffer out before
        // the upload reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path.toUtf8());
    }
    TBoxes boxes;
    // Onto a folder row: into that folder, with the row marked meanwhile.
    ASSERT_TRUE(DropFiles({one}, {RowPoint(f, "there.txt"), RowPoint(f, "inbox")}));
    // No row stays marked once the drop is over; -1 stands for none.
    EXPECT_EQ(f.SkiffListView1->DropHighlightRow(), -1);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Uploaded("inbox/one.txt")) && Settled(f); }, kServerMs));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], QString::fromUtf8("   您是否确定要上传“one.txt”文件？"));

    // Over the folder row, then dropped on a file row: the current folder.
    ASSERT_TRUE(WaitForRemote(f, "there.txt"));
    // Only the last point decides the target: having passed over inbox must leave nothing behind
    // that sends two.txt there.
    ASSERT_TRUE(DropFiles({two}, {RowPoint(f, "inbox"), RowPoint(f, "there.txt")}));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Uploaded("two.txt")) && Settled(f); }, kServerMs))
        << boxes.Texts.size() << f.Skiff1->CurrentDirectory << LogText(f).toStdString();
    EXPECT_FALSE(QFile::exists(Uploaded("inbox/two.txt")));
}

// The upload lists the folder under the drop before it sends: entering
// that folder afterwards shows the file that arrived, from a new listing.
TEST_F(RemoteDragDropTest, AFileDroppedOnAFolderRowIsListedWhenTheFolderIsEntered)
{
    // Must exist before EnterUpload, so that the listing made there already contains the row to
    // drop on. The Chinese names also take the path through the client's file name encoding.
    ASSERT_TRUE(Server->AddFolder("upload/报告"));
    ASSERT_TRUE(QFile::setPermissions(Uploaded("报告"), QFile::Permissions(0x7777)));
    TMainForm& f = Form();
    EnterUpload();
    const QString dropped = Local.filePath("季度.txt");
    QFile file(dropped);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("q3");
    file.close();
    TBoxes boxes;
    ASSERT_TRUE(DropFiles({dropped}, {RowPoint(f, "报告")}));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Uploaded("报告/季度.txt")) && Settled(f); }, kServerMs));
    // Uploading into a folder row leaves the client in the folder the list shows.
    ASSERT_EQ(f.Skiff1->CurrentDirectory, "/upload");

    // The log's line for every LIST sent.
    const auto listings = [&f] { return LogText(f).count(QStringLiteral("获取目录文件名列表")); };
    // Counted after the upload has settled, so the upload's own listings are already included.
    // Entering the folder has to add at least one more, which rules out an answer from a
    // remembered listing.
    const int listingsBefore = listings();
    SelectRemote(f, {"报告"});
    PressKey(f.SkiffListView1->ActiveView(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Settled(f) && f.Skiff1->CurrentDirectory == "/upload/报告"; }, kServerMs));
    EXPECT_TRUE(WaitForRemote(f, "季度.txt")) << LogText(f).toStdString();
    EXPECT_GT(listings(), listingsBefore);
}

TEST_F(RemoteDragDropTest, DropsAreRefusedWhileARunIsOnOrWithoutFiles)
{
    TMainForm& f = Form();
    EnterUpload();
    const QString one = Local.filePath("one.txt");
    QFile file(one);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TBoxes boxes;
    // Only the state is set, no transfer runs. It goes back to Idle before the next checks, so
    // those refusals come from the data alone.
    f.RunState.RunMode = TRunMode::Download;
    EXPECT_FALSE(DropFiles({one}, {RowPoint(f, "inbox")}));
    f.RunState.RunMode = TRunMode::Idle;
    // Remote entries of some other list are no local files.
    QMimeData remote;
    remote.setData(QString::fromLatin1(RemoteDragMimeType), QByteArray("x"));
    EXPECT_FALSE(f.DragDropFilesEx1DragEnter(&remote));
    QMimeData text;
    // Text that looks like a path is still not a file URL and must not start an upload.
    text.setText(QStringLiteral("/etc/passwd"));
    EXPECT_FALSE(f.DragDropFilesEx1DragEnter(&text));
    Pump(200);
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_FALSE(QFile::exists(Uploaded("inbox/one.txt")));
}

// The dropped tree holds one real file and three links. Only the real file may arrive; the links
// are neither followed nor created on the server under their own names.
TEST_F(RemoteDragDropTest, ADroppedFolderIsWalkedWithoutFollowingItsLinks)
{
    TMainForm& f = Form();
    EnterUpload();
    ASSERT_TRUE(QDir().mkpath(Local.filePath("tree/sub")));
    ASSERT_TRUE(QDir().mkpath(Local.filePath("private")));
    QFile inner(Local.filePath("tree/sub/inner.txt"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    QFile secret(Local.filePath("private/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    // Points back at its own ancestor: following it would lead from tree to sub to loop and into
    // tree again without end.
    ASSERT_TRUE(QFile::link(Local.filePath("tree"), Local.filePath("tree/sub/loop")));
    ASSERT_TRUE(QFile::link(Local.filePath("private"), Local.filePath("tree/outside")));
    ASSERT_TRUE(QFile::link(Local.filePath("private/secret.txt"), Local.filePath("tree/secret.txt")));
    TBoxes boxes;
    // Empty space stands for the current folder, so the tree arrives as /upload/tree.
    ASSERT_TRUE(DropFiles({Local.filePath("tree")}, {BelowTheRows(f)}));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Uploaded("tree/sub/inner.txt")) && Settled(f); }, kServerMs));
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_FALSE(QFile::exists(Uploaded("tree/outside")));
    EXPECT_FALSE(QFile::exists(Uploaded("tree/secret.txt")));
    EXPECT_FALSE(QFile::exists(Uploaded("tree/sub/loop")));
}

// Calls the form's drag handlers directly from within the drag, where the payload is that of the
// list's own selected rows.
TEST_F(RemoteDragDropTest, OwnRowsMoveIntoAnotherFolderRowOnly)
{
    TMainForm& f = Form();
    EnterUpload();
    f.RunRemoteDrag = [&](QMimeData* data) {
        EXPECT_TRUE(f.DragDropFilesEx1DragEnter(data));
        // Not onto a selected row, a file row or empty space.
        EXPECT_EQ(f.DragDropFilesEx1DragOver(RowPoint(f, "there.txt"), true), 0);
        EXPECT_EQ(f.DragDropFilesEx1DragOver(BelowTheRows(f), true), 0);
        // Has to stay the last DragOver before the drop: the drop call is given no position, so
        // its target is the row found here. A result of 0 refuses the point, 2 accepts it.
        EXPECT_EQ(f.DragDropFilesEx1DragOver(RowPoint(f, "inbox"), true), 2);
        f.DragDropFilesEx1Drop(data, true);
        delete data;
    };
    // The folder's listing shows nothing of that name: it moves unasked.
    TBoxes boxes;
    SelectRemote(f, {"there.txt"});
    f.SkiffListView1BeginDrag();
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Uploaded("inbox/there.txt")) && Settled(f); }, kServerMs))
        << LogText(f).toStdString();
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_FALSE(QFile::exists(Uploaded("there.txt")));
    // The last argument turns the wait round: it ends when the name has left the list.
    ASSERT_TRUE(WaitForRemote(f, "there.txt", false));
    EXPECT_EQ(f.RunState.RunMode, TRunMode::Idle);
}

TEST_F(RemoteDragDropTest, ADragNearAnEdgeScrollsTheListThatWayEitherDirection)
{
    // Creates file0.txt to file119.txt, enough rows to need vertical scrolling. This has to happen
    // before the folder is entered, so that its listing has them all.
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(Server->AddFile("upload/inbox/file" + std::to_string(i) + ".txt", "x"));
    TMainForm& f = Form();
    f.Skiff1->ChangeDirectory("/upload/inbox");
    ASSERT_TRUE(WaitForRemote(f, "file119.txt"));
    auto* view = qobject_cast<QTreeView*>(f.SkiffListView1->ActiveView());
    ASSERT_NE(view, nullptr);
    // A column far wider than the view forces horizontal scrolling; the short pump after it lets
    // the scroll bars take up their new ranges.
    view->header()->resizeSection(0, 4000);
    Pump(20);
    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    // With a range of more than two steps, a full step from the middle fits either way. With a
    // maximum of 9 and a step of 4, the start is 4 and the ends are 0 and 8, so nothing is
    // clamped.
    ASSERT_GT(across->maximum(), 2 * across->singleStep());
    ASSERT_GT(down->maximum(), 2 * down->singleStep());
    const int width = view->viewport()->width();
    const int height = view->viewport()->height();
    struct Case {
        QPoint At;
        int Across; // -1 left, 1 right, 0 stays
        int Down;   // -1 up, 1 down, 0 stays
    };
    // Pairs of points on both sides of each limit: sideways, 24 pixels from the edge scrolls and
    // 25 does not; up and down, 19 scrolls and 20 does not. In a view 400 wide, x = 376 scrolls
    // right and x = 375 stays. The two corners scroll both ways at once.
    const std::vector<Case> cases = {
        {{24, height / 2}, -1, 0},         {{25, height / 2}, 0, 0},
        {{width - 24, height / 2}, 1, 0},  {{width - 25, height / 2}, 0, 0},
        {{width / 2, 19}, 0, -1},          {{width / 2, 20}, 0, 0},
        {{width / 2, height - 19}, 0, 1},  {{width / 2, height - 20}, 0, 0},
        {{3, 3}, -1, -1},                  {{width - 3, height - 3}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.At.x() << "," << c.At.y() << " of " << width << "x" << height);
        // Every case starts from the middle, so the step of the case before has no effect on the
        // room left.
        across->setValue(across->maximum() / 2);
        down->setValue(down->maximum() / 2);
        const int startAcross = across->value();
        const int startDown = down->value();
        // The time limit carries over between calls, so without this wait a case could see no
        // movement merely because the one before had just scrolled.
        Pump(300); // one step per 255 ms
        f.DragDropFilesEx1DragOver(c.At, false);
        // The sign picks the direction: from 100 with a step of 20, -1 expects 80, 1 expects 120
        // and 0 expects 100. Checking both bars also catches movement along the wrong axis.
        EXPECT_EQ(across->value(), startAcross + c.Across * across->singleStep());
        EXPECT_EQ(down->value(), startDown + c.Down * down->singleStep());
    }
}

} // namespace
} // namespace lb
