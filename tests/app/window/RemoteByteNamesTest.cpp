// The main window against a server whose names are GBK bytes: browsing, the
// folder field, download, rename, a new folder, move and delete, checked in what
// the window shows and in the bytes on the server's disk.
#include "ConnectScripts.h"
#include "PaneTestSupport.h"

#include "app/dialogs/OverOpear.h"
#include "app/dialogs/QueueInfoForm.h"
#include "app/dialogs/RemoteDirForm.h"
#include "remoteviews/FtpTreeView.h"
#include "app/queue/QueueModel.h"
#include "support/ByteNames.h"
#include "support/Screenshots.h"
#include "support/SkinScope.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace lb {
namespace {

using namespace test;

const std::string Folder = "\xD7\xCA\xC1\xCF";                       // 资料
const std::string File = "\xD6\xD0\xCE\xC4\xCE\xC4\xBC\xFE.txt";     // 中文文件.txt
const std::string Report = "\xB1\xA8\xB8\xE6.txt";                   // 报告.txt
const std::string Renamed = "\xB8\xC4\xC3\xFB\xBA\xF3.txt";          // 改名后.txt
const std::string NewFolder = "\xD0\xC2\xBD\xA8\xCE\xC4\xBC\xFE\xBC\xD0"; // 新建文件夹
// GBK bytes that are also well-formed UTF-8 ("Ŀ¼" and "֪ͨ" read that way).
const std::string Catalog = "\xC4\xBF\xC2\xBC";       // 目录
const std::string Notice = "\xCD\xA8\xD6\xAA.txt";    // 通知.txt

// A folder named in UTF-8 whose files are UTF-8 (Latin letters and Chinese)
// but for one sub-folder of GBK names, uploaded long ago by another client.
const std::string Shared = "部门 共享";
const std::string Mixed = "/upload/" + Shared + "/gbkup";
const std::string Quarterly = "季度总结.txt";
const std::string QuarterlyGbk = "\xBC\xBE\xB6\xC8\xD7\xDC\xBD\xE1.txt";
const std::string YearEnd = "年终总结.txt";
const std::string YearEndGbk = "\xC4\xEA\xD6\xD5\xD7\xDC\xBD\xE1.txt";

class RemoteByteNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        Server = VsftpdServer::Start(&why);
        LB_REQUIRE_SERVER(Server, why);
        ASSERT_TRUE(MakeFolderAt(OnServer(Folder)));
        ASSERT_TRUE(WriteBytesAt(OnServer(Folder + "/" + File), "zh"));
        ASSERT_TRUE(WriteBytesAt(OnServer(Folder + "/" + Report), "report"));
        Windows = StartWindow();
        F = Windows.MainForm.get();
        F->JamShellList1->SetPath(Local.path());
        ASSERT_TRUE(ConnectTo(*F, Server->Port()));
    }
    void TearDown() override
    {
        // The temporary folders' own clean-up cannot remove byte names.
        if (Server)
            ClearFolderAt(Server->UploadDir());
        ClearFolderAt(Local.path().toStdString());
    }

    std::string OnServer(const std::string& relative) const { return Server->UploadDir() + "/" + relative; }

    void Settle() { ASSERT_TRUE(WaitFor([&] { return Settled(*F); }, kServerMs)); }
    void TypeFolder(const QString& text) { ASSERT_TRUE(TypeRemoteFolder(*F, text)); }
    void PressEnterOnList()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(F->SkiffListView1->ActiveView(), &press);
        Settle();
    }
    // Lays out the shared folder of UTF-8 names with its GBK sub-folder.
    void MakeSharedFolder()
    {
        ASSERT_TRUE(MakeFolderAt(OnServer(Shared)));
        for (const std::string name : {"说明.txt", "café.txt", "Übersicht.txt"})
            ASSERT_TRUE(WriteBytesAt(OnServer(Shared + "/" + name), name));
        ASSERT_TRUE(MakeFolderAt(OnServer(Shared + "/gbkup")));
        ASSERT_TRUE(WriteBytesAt(OnServer(Shared + "/gbkup/" + Report), "report"));
        ASSERT_TRUE(WriteBytesAt(OnServer(Shared + "/gbkup/" + Notice), "notice"));
    }
    // Uploads the local file `name` (UTF-8 bytes) into the remote folder
    // shown, with Ctrl+T on the local list.
    void UploadLocal(const std::string& name)
    {
        ASSERT_TRUE(WriteBytesAt(Local.path().toStdString() + "/" + name, "local"));
        F->JamShellList1->RefreshItems();
        ASSERT_TRUE(WaitFor([&] { return F->JamShellList1->FindItem(QString::fromStdString(name)) >= 0; }));
        SelectLocal(*F, {QString::fromStdString(name)});
        TBoxes boxes;
        PressKey(F->JamShellList1, Qt::Key_T, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(F->StatusPanel->text(), QStringLiteral("完成"));
    }
    // A new connection to the same server, from the folder the login lands in.
    void ConnectAgain()
    {
        TBoxes boxes;
        boxes.Answers = {IDYES}; // leave the current connection
        ASSERT_TRUE(ConnectTo(*F, Server->Port()));
    }
    // Moves the selected rows of the remote list with Ctrl+M to `target`;
    // OK to the question about a name that may be there.
    void MoveSelected(const std::vector<std::string>& names, const QString& target)
    {
        TBoxes boxes;
        TDialogs dialogs;
        dialogs.Typed = {target};
        SelectRemote(*F, names);
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_M, Qt::ControlModifier);
        Settle();
    }
    // Renames `name` in the remote list with F2.
    void RenameRemote(const std::string& name, const QString& renamed)
    {
        TDialogs dialogs;
        dialogs.Typed = {renamed};
        SelectRemote(*F, {name});
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_F2);
        Settle();
    }
    // Goes back to a folder through the folder field's history.
    void ChooseHistory(const QString& shown, const std::string& folder)
    {
        const int entry = F->RemoteFileDirectory->findText(shown);
        ASSERT_GE(entry, 0) << shown.toStdString();
        emit F->RemoteFileDirectory->activated(entry);
        ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == folder; }, kServerMs));
    }
    // The remote path the queue row added for `name` shows.
    QString QueuedRemoteText(const std::string& name)
    {
        SelectRemote(*F, {name});
        F->RunCommand(TCommand::RemoteFileAddQueue);
        const int last = F->QueueModel->Count() - 1;
        return last < 0 ? QString() : F->QueueModel->index(last, TQueueModel::colRemote).data().toString();
    }
    // Deletes `name` from the remote list; the question asked (empty: none).
    QString DeleteRemote(const std::string& name)
    {
        TBoxes boxes;
        SelectRemote(*F, {name});
        F->RunCommand(TCommand::RemoteFileDelete);
        EXPECT_TRUE(WaitForRemote(*F, name, false));
        return boxes.Texts.empty() ? QString() : boxes.Texts.front();
    }
    // The name column of the remote list as shown, top to bottom.
    QStringList ShownOrder() const
    {
        const TSkiffListModel* model = F->SkiffListView1->Model();
        const int column = F->SkiffListView1->ColumnInfo(ffName).Position;
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->data(model->index(row, column), Qt::DisplayRole).toString());
        return names;
    }
    std::set<QString> ShownNames() const
    {
        const QStringList names = ShownOrder();
        return {names.begin(), names.end()};
    }

    // Opens the remote folder picker (Ctrl+Ins), lets `act` work its tree,
    // then presses OK.
    void InPicker(const std::function<void(TRemoteDirForm&)>& act)
    {
        TDialogs dialogs;
        dialogs.AcceptFilled<TRemoteDirForm>(act);
        QWidget* list = F->SkiffListView1->ActiveView();
        list->setFocus();
        PressKey(list, Qt::Key_Insert, Qt::ControlModifier);
    }
    // The picker's labels, by the folder path each node stands for; a
    // screenshot of it when `screenshot` names one.
    std::map<std::string, QString> TreeLabels(const QString& screenshot = QString())
    {
        std::map<std::string, QString> labels;
        InPicker([&](TRemoteDirForm& picker) {
            CollectLabels(*picker.SkiffTreeView1->CurrentSiteRoot(), labels);
            if (!screenshot.isEmpty()) {
                EXPECT_FALSE(SaveScreenshot(picker, screenshot).isEmpty());
            }
        });
        return labels;
    }
    // Calls visit(node) for each node below `node`, parents first.
    static void ForEachNodeBelow(QTreeWidgetItem& node, const std::function<void(QTreeWidgetItem&)>& visit)
    {
        for (int i = 0; i < node.childCount(); ++i) {
            visit(*node.child(i));
            ForEachNodeBelow(*node.child(i), visit);
        }
    }
    static void CollectLabels(QTreeWidgetItem& root, std::map<std::string, QString>& labels)
    {
        ForEachNodeBelow(root, [&](QTreeWidgetItem& node) { labels[TSkiffTreeView::FolderPath(&node)] = node.text(0); });
    }
    // The picker's node that stands for `folder`; nullptr when it has none.
    static QTreeWidgetItem* NodeFor(TRemoteDirForm& picker, const std::string& folder)
    {
        QTreeWidgetItem* found = nullptr;
        ForEachNodeBelow(*picker.SkiffTreeView1->CurrentSiteRoot(), [&](QTreeWidgetItem& node) {
            if (TSkiffTreeView::FolderPath(&node) == folder)
                found = &node;
        });
        return found;
    }

    std::unique_ptr<VsftpdServer> Server;
    TStartupWindows Windows;
    TMainForm* F = nullptr;
    QTemporaryDir Local;
};

TEST_F(RemoteByteNamesTest, BrowseDownloadRenameMakeAndDeleteKeepTheServersBytes)
{
    // Browsing: the GBK folder shows as its text and is entered by its bytes.
    TypeFolder(QStringLiteral("/upload"));
    ASSERT_TRUE(WaitForRemote(*F, Folder));
    EXPECT_EQ(ShownNames(), std::set<QString>{QStringLiteral("资料")});
    EXPECT_EQ(F->Skiff1->NameEncoding, TNameEncoding::Gb18030);
    SelectRemote(*F, {Folder});
    PressEnterOnList();
    ASSERT_EQ(F->Skiff1->CurrentDirectory, "/upload/" + Folder);
    ASSERT_TRUE(WaitForRemote(*F, File));
    EXPECT_EQ(ShownNames(), (std::set<QString>{QStringLiteral("中文文件.txt"), QStringLiteral("报告.txt")}));
    EXPECT_EQ(F->RemoteFileDirectory->currentText(), QStringLiteral("/upload/资料"));
    EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), QStringLiteral("/upload/资料"));
    EXPECT_TRUE(LogText(*F).contains(QStringLiteral("资料")));
    EXPECT_FALSE(LogText(*F).contains(QChar(0xFFFD)));
    EXPECT_FALSE(SaveScreenshot(*F, QStringLiteral("remote-gbk-names")).isEmpty());

    // Rename: the question offers the text; RNFR the listed bytes, RNTO GBK.
    {
        TDialogs dialogs;
        dialogs.Typed = {QStringLiteral("改名后.txt")};
        SelectRemote(*F, {File});
        F->RunCommand(TCommand::RemoteFileReName);
        EXPECT_EQ(dialogs.Offered, std::vector<QString>{QStringLiteral("中文文件.txt")});
        ASSERT_TRUE(WaitForRemote(*F, Renamed));
    }
    EXPECT_EQ(NamesAt(OnServer(Folder)), (std::vector<std::string>{Report, Renamed}));

    // A new folder typed by the user is made in the server's encoding.
    {
        TDialogs dialogs;
        dialogs.Typed = {QStringLiteral("新建文件夹")};
        F->RunCommand(TCommand::RemoteFileCreateDirectory);
        ASSERT_TRUE(WaitForRemote(*F, NewFolder));
    }
    EXPECT_EQ(NamesAt(OnServer(Folder)), (std::vector<std::string>{Report, Renamed, NewFolder}));

    // Move: the listed bytes into a typed folder spelled in GBK; the
    // question about the name its listing shows reads as the user typed it.
    ASSERT_TRUE(WriteBytesAt(OnServer(Folder + "/" + NewFolder + "/" + Report), "old"));
    {
        TBoxes boxes;
        TDialogs dialogs;
        dialogs.Typed = {QStringLiteral("/upload/资料/新建文件夹")};
        SelectRemote(*F, {Report});
        F->RunCommand(TCommand::RemoteFileMove);
        EXPECT_EQ(dialogs.Offered, std::vector<QString>{QStringLiteral("/upload/资料")});
        EXPECT_EQ(boxes.Texts, std::vector<QString>{QStringLiteral(
                                   "   文件“/upload/资料/新建文件夹/报告.txt”已经存在.\r\r   是否覆盖此文件？")})
            << LogText(*F).toStdString();
        ASSERT_TRUE(WaitForRemote(*F, Report, false));
    }
    EXPECT_EQ(NamesAt(OnServer(Folder + "/" + NewFolder)), std::vector<std::string>{Report});

    // The folder field's history brings back the same folder.
    TypeFolder(QStringLiteral("/upload"));
    const int entry = F->RemoteFileDirectory->findText(QStringLiteral("/upload/资料"));
    ASSERT_GE(entry, 0);
    emit F->RemoteFileDirectory->activated(entry);
    ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == "/upload/" + Folder; }, kServerMs));
    TypeFolder(QStringLiteral("/upload"));
    ASSERT_TRUE(WaitForRemote(*F, Folder));

    // Download: the folder and its files under their text, byte for byte.
    {
        TBoxes boxes;
        SelectRemote(*F, {Folder});
        F->RunCommand(TCommand::RemoteFileDownLoad);
        Settle();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_TRUE(boxes.Texts.front().contains(QStringLiteral("“资料”"))) << boxes.Texts.front().toStdString();
    }
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()),
              (std::map<std::string, std::string>{{"资料/", ""},
                                                  {"资料/改名后.txt", "zh"},
                                                  {"资料/新建文件夹/", ""},
                                                  {"资料/新建文件夹/报告.txt", "report"}}));

    // A queue row names the folder by its text.
    EXPECT_EQ(QueuedRemoteText(Folder), QStringLiteral("/upload/资料"));
    EXPECT_EQ(F->QueueModel->Count(), 1);

    // Delete: the question names the folder; everything below it goes.
    const QString question = DeleteRemote(Folder);
    EXPECT_TRUE(question.contains(QStringLiteral("资料"))) << question.toStdString();
    EXPECT_TRUE(NamesAt(Server->UploadDir()).empty());
}

// On a server that has shown itself to speak GBK, a GBK name that is also
// well-formed UTF-8 reads as GBK everywhere and lands on disk as its text.
TEST_F(RemoteByteNamesTest, GbkNamesThatAreAlsoUtf8ReadAsGbkOnAGbkServer)
{
    ASSERT_TRUE(WriteBytesAt(OnServer(File), "zh"));
    ASSERT_TRUE(MakeFolderAt(OnServer(Catalog)));
    ASSERT_TRUE(WriteBytesAt(OnServer(Catalog + "/" + Notice), "notice"));

    TypeFolder(QStringLiteral("/upload"));
    ASSERT_TRUE(WaitForRemote(*F, Catalog));
    EXPECT_EQ(F->Skiff1->NameEncoding, TNameEncoding::Gb18030);
    EXPECT_EQ(ShownNames(), (std::set<QString>{QStringLiteral("资料"), QStringLiteral("目录"),
                                               QStringLiteral("中文文件.txt")}));
    EXPECT_FALSE(SaveScreenshot(*F, QStringLiteral("remote-gbk-names-also-utf8")).isEmpty());

    SelectRemote(*F, {Catalog});
    PressEnterOnList();
    ASSERT_EQ(F->Skiff1->CurrentDirectory, "/upload/" + Catalog);
    ASSERT_TRUE(WaitForRemote(*F, Notice));
    EXPECT_EQ(ShownNames(), std::set<QString>{QStringLiteral("通知.txt")});
    EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), QStringLiteral("/upload/目录"));
    EXPECT_GE(F->RemoteFileDirectory->findText(QStringLiteral("/upload/目录")), 0);

    TypeFolder(QStringLiteral("/upload"));
    ASSERT_TRUE(WaitForRemote(*F, Catalog));
    {
        TBoxes boxes;
        SelectRemote(*F, {Catalog});
        F->RunCommand(TCommand::RemoteFileDownLoad);
        Settle();
        for (const QString& text : boxes.Texts)
            EXPECT_FALSE(text.contains(QStringLiteral("Ŀ¼"))) << text.toStdString();
    }
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()),
              (std::map<std::string, std::string>{{"目录/", ""}, {"目录/通知.txt", "notice"}}));

    EXPECT_EQ(QueuedRemoteText(Catalog), QStringLiteral("/upload/目录"));
    const QString question = DeleteRemote(Catalog);
    EXPECT_TRUE(question.contains(QStringLiteral("“目录”"))) << question.toStdString();
    EXPECT_EQ(NamesAt(Server->UploadDir()), (std::vector<std::string>{File, Folder}));

    // The commands and replies naming the folder read as GBK too.
    const QString log = LogText(*F);
    EXPECT_TRUE(log.contains(QStringLiteral("/upload/目录"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Ŀ¼"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QChar(0xFFFD)));
}

// A GBK name of 254 bytes needs 379 as a UTF-8 local name, more than a
// local name may hold: its download is told by name and counted as failed,
// on its own and inside a folder, and the other files still arrive.
TEST_F(RemoteByteNamesTest, ANameTooLongForTheLocalDiskIsToldAndCountedAsFailed)
{
    std::string longName;
    for (int i = 0; i < 125; ++i)
        longName += "\xD6\xD0"; // 中
    longName += ".txt";
    ASSERT_EQ(longName.size(), 254u);
    ASSERT_TRUE(WriteBytesAt(OnServer(longName), "long"));
    ASSERT_TRUE(WriteBytesAt(OnServer("plain.txt"), "plain"));
    ASSERT_TRUE(WriteBytesAt(OnServer(Folder + "/" + longName), "long"));
    std::string longFolder;
    for (int i = 0; i < 127; ++i)
        longFolder += "\xD6\xD0";
    ASSERT_TRUE(MakeFolderAt(OnServer(Folder + "/" + longFolder)));
    ASSERT_TRUE(WriteBytesAt(OnServer(Folder + "/" + longFolder + "/x.txt"), "x"));
    const QString shown = QString(125, QChar(0x4E2D)) + QStringLiteral(".txt");
    const QString shownFolder = QString(127, QChar(0x4E2D));
    const struct {
        const char* Name;
        bool Simplified;
        std::vector<std::string> Selected;
        QStringList Told;
        QString End;
        std::map<std::string, std::string> Arrived;
    } cases[] = {
        {"files", true, {longName, "plain.txt"}, {QStringLiteral("本地文件名超过 255 字节，未下载：") + shown},
         QStringLiteral("1 个项目传送失败"), {{"plain.txt", "plain"}}},
        {"folder", false, {Folder},
         {QStringLiteral("本地文件名超過 255 字節，未下載：") + shown, QStringLiteral("本地文件名超過 255 字節，未下載：") + shownFolder},
         QStringLiteral("1 個項目傳送失敗"),
         {{"plain.txt", "plain"}, {"资料/", ""}, {"资料/中文文件.txt", "zh"}, {"资料/报告.txt", "report"}}},
    };
    TypeFolder(QStringLiteral("/upload"));
    for (const auto& c : cases) {
        F->SetInterfaceLanguage(c.Simplified);
        F->SkiffMessenger1->Clear();
        ASSERT_TRUE(WaitForRemote(*F, c.Selected.front())) << c.Name;
        TBoxes boxes;
        SelectRemote(*F, c.Selected);
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
        Settle();
        const QString log = LogText(*F);
        for (const QString& told : c.Told)
            EXPECT_EQ(log.count(told), 1) << c.Name << ": " << told.toStdString() << "\n" << log.toStdString();
        EXPECT_EQ(F->StatusPanel->text(), c.End) << c.Name;
        EXPECT_EQ(ByteTreeAt(Local.path().toStdString()), c.Arrived) << c.Name;
    }
}

// Four Latin-1 letters in a row ("ÆØÅæ.txt") read as two GB18030 characters
// too, but do not make a UTF-8 server a GBK one: the UTF-8 café.txt beside
// it arrives as café.txt, not as caf茅.txt.
TEST_F(RemoteByteNamesTest, ARunOfLatin1LettersKeepsTheUtf8NameBesideItUtf8)
{
    const std::string cafe = "caf\xC3\xA9.txt";
    ASSERT_TRUE(MakeFolderAt(OnServer("latin")));
    ASSERT_TRUE(WriteBytesAt(OnServer("latin/" + cafe), "utf-8"));
    ASSERT_TRUE(WriteBytesAt(OnServer("latin/\xC6\xD8\xC5\xE6.txt"), "latin-1"));

    TypeFolder(QStringLiteral("/upload/latin"));
    ASSERT_TRUE(WaitForRemote(*F, cafe));
    EXPECT_TRUE(ShownNames().count(QStringLiteral("café.txt")));
    TBoxes boxes;
    SelectRemote(*F, {cafe});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
    Settle();

    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(boxes.Texts.front().contains(QStringLiteral("“café.txt”"))) << boxes.Texts.front().toStdString();
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()), (std::map<std::string, std::string>{{cafe, "utf-8"}}));
    EXPECT_EQ(F->StatusPanel->text(), QStringLiteral("完成"));
}

// U+FEFF draws as nothing. A remote name led by it reads "<BOM>" in both
// panes, sorts by that text in both, and spells it so in the queue's remote
// column and in every question that names it.
TEST_F(RemoteByteNamesTest, ANameLedByAByteOrderMarkReadsAndSortsAsInTheLocalPane)
{
    const std::string marked = "\xEF\xBB\xBFreport.txt";
    const std::vector<std::string> names = {marked, "report.txt", "summary.txt", "项目计划.txt"};
    const std::string local = Local.path().toStdString() + "/bom";
    ASSERT_TRUE(MakeFolderAt(OnServer("bom")));
    ASSERT_TRUE(MakeFolderAt(local));
    for (const std::string& name : names) {
        ASSERT_TRUE(WriteBytesAt(OnServer("bom/" + name), "remote " + name));
        ASSERT_TRUE(WriteBytesAt(local + "/" + name, "local " + name));
    }
    const QStringList sorted = {QStringLiteral("<BOM>report.txt"), QStringLiteral("report.txt"),
                                QStringLiteral("summary.txt"), QStringLiteral("项目计划.txt")};

    F->JamShellList1->SetPath(Local.path() + QStringLiteral("/bom"));
    ASSERT_TRUE(WaitFor([&] { return F->JamShellList1->ItemCount() == 4; }));
    QStringList localOrder;
    for (int row = 0; row < F->JamShellList1->ItemCount(); ++row)
        localOrder.append(F->JamShellList1->ItemCaption(row));
    EXPECT_EQ(localOrder, sorted);

    TypeFolder(QStringLiteral("/upload/bom"));
    ASSERT_TRUE(WaitForRemote(*F, marked));
    ASSERT_EQ(F->SkiffListView1->ViewStyle(), vsReport); // the list's starting view
    QHeaderView* header = F->SkiffListView1->ReportView()->header();
    const int nameSection = F->SkiffListView1->ColumnInfo(ffName).Position;
    const auto clickName = [header, nameSection] {
        const QPoint at(header->sectionViewportPosition(nameSection) + header->sectionSize(nameSection) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Pump(10);
    };
    clickName();
    ASSERT_FALSE(F->SkiffListView1->Ascending);
    EXPECT_EQ(ShownOrder(), QStringList(sorted.rbegin(), sorted.rend()));
    clickName();
    ASSERT_TRUE(F->SkiffListView1->Ascending);
    EXPECT_EQ(ShownOrder(), sorted);

    EXPECT_EQ(QueuedRemoteText(marked), QStringLiteral("/upload/bom/<BOM>report.txt"));
    for (const int face : {1, 2}) {
        const TSkinScope skin(face);
        for (const bool simplified : {true, false}) {
            F->SetInterfaceLanguage(simplified);
            const QString name = QStringLiteral("remote-byte-order-mark-names-skin%1%2").arg(face).arg(simplified ? "" : "-traditional");
            EXPECT_FALSE(SaveScreenshot(*F, name).isEmpty());
        }
    }
    F->SetInterfaceLanguage(true);

    // Renamed onto a marked name the server holds: the question names it.
    const std::string markedSummary = "\xEF\xBB\xBFsummary.txt";
    ASSERT_TRUE(WriteBytesAt(OnServer("bom/" + markedSummary), "kept"));
    {
        TDialogs dialogs;
        dialogs.Edits.push_back([](QLineEdit& edit) {
            edit.setSelection(int(edit.text().indexOf(QStringLiteral("report"))), 6);
            edit.insert(QStringLiteral("summary"));
        });
        TBoxes boxes;
        boxes.Answers = {IDCANCEL};
        SelectRemote(*F, {marked});
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_F2);
        Settle();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_TRUE(boxes.Texts.front().contains(QStringLiteral("“<BOM>summary.txt”"))) << boxes.Texts.front().toStdString();
    }
    EXPECT_EQ(ReadBytesAt(OnServer("bom/" + markedSummary)), "kept");
    EXPECT_EQ(ReadBytesAt(OnServer("bom/" + marked)), "remote " + marked);

    // Ctrl+T asks, then finds the file in the local folder: both questions
    // name it.
    {
        TBoxes boxes;
        QString exists;
        SetExecModalScript([&](QDialog& dialog) {
            if (auto* over = qobject_cast<TOverDialog*>(&dialog)) {
                exists = over->MsgText->text();
                over->CancelButton->click();
            }
            return dialog.result();
        });
        SelectRemote(*F, {marked});
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
        Settle();
        SetExecModalScript({});
        ASSERT_FALSE(boxes.Texts.empty());
        EXPECT_TRUE(boxes.Texts.front().contains(QStringLiteral("“<BOM>report.txt”"))) << boxes.Texts.front().toStdString();
        EXPECT_TRUE(exists.contains(QStringLiteral(" <BOM>report.txt "))) << exists.toStdString();
    }

    const QString question = DeleteRemote(marked);
    EXPECT_TRUE(question.contains(QStringLiteral("“<BOM>report.txt”"))) << question.toStdString();
    EXPECT_EQ(NamesAt(OnServer("bom")), (std::vector<std::string>{"report.txt", "summary.txt", "项目计划.txt", markedSummary}));
}

// The log names a file led by a byte-order mark as the panes, the queue and
// the questions do ("<BOM>report.txt"), in the command line of its download
// and in the server's reply alike: drawn as nothing, the mark would make
// the log name another file.
TEST_F(RemoteByteNamesTest, TheLogSpellsANameLedByAByteOrderMarkAsThePanesDo)
{
    const std::string marked = "\xEF\xBB\xBFreport.txt";
    ASSERT_TRUE(MakeFolderAt(OnServer("bomlog")));
    ASSERT_TRUE(WriteBytesAt(OnServer("bomlog/" + marked), "remote"));
    TypeFolder(QStringLiteral("/upload/bomlog"));
    ASSERT_TRUE(WaitForRemote(*F, marked));
    {
        TBoxes boxes;
        SelectRemote(*F, {marked});
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
        Settle();
    }
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()), (std::map<std::string, std::string>{{marked, "remote"}}));
    const QString log = LogText(*F);
    EXPECT_TRUE(log.contains(QString::fromUtf8("获取 /upload/bomlog/<BOM>report.txt 文件"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("/upload/bomlog/<BOM>report.txt")), 2) << log.toStdString();
    EXPECT_FALSE(log.contains(QChar(0xFEFF))) << log.toStdString();
}

// A server of UTF-8 names with one folder of GBK names: that folder reads
// and writes GBK, and entering it changes nothing for the others: their
// names read as UTF-8 and a Chinese local name goes into them as UTF-8,
// also on a connection whose first listing was the GBK folder's.
TEST_F(RemoteByteNamesTest, OneGbkFolderDecidesForItselfOnAUtf8Server)
{
    MakeSharedFolder();
    const std::set<QString> sharedNames{QStringLiteral("说明.txt"), QStringLiteral("café.txt"),
                                        QStringLiteral("Übersicht.txt"), QStringLiteral("gbkup")};
    const QString sharedShown = QStringLiteral("/upload/部门 共享");
    TypeFolder(sharedShown);
    ASSERT_TRUE(WaitForRemote(*F, "gbkup"));
    EXPECT_EQ(ShownNames(), sharedNames);
    SelectRemote(*F, {"gbkup"});
    PressEnterOnList();
    ASSERT_TRUE(WaitForRemote(*F, Report));
    EXPECT_EQ(ShownNames(), (std::set<QString>{QStringLiteral("报告.txt"), QStringLiteral("通知.txt")}));

    ChooseHistory(sharedShown, "/upload/" + Shared);
    ASSERT_TRUE(WaitForRemote(*F, "gbkup"));
    EXPECT_EQ(ShownNames(), sharedNames);
    UploadLocal(Quarterly);
    EXPECT_EQ(ReadBytesAt(OnServer(Shared + "/" + Quarterly)), "local");
    EXPECT_EQ(ReadBytesAt(OnServer(Shared + "/" + QuarterlyGbk)), "<missing>");
    EXPECT_TRUE(ShownNames().count(QStringLiteral("季度总结.txt")));

    // A new connection that starts in the GBK folder; the path typed there
    // names a UTF-8 folder and goes out as UTF-8.
    {
        TBoxes boxes;
        boxes.Answers = {IDYES}; // leave the current connection
        ASSERT_TRUE(ConnectTo(*F, Server->Port()));
    }
    TypeFolder(QString::fromStdString(Mixed));
    ASSERT_TRUE(WaitForRemote(*F, Notice));
    EXPECT_EQ(ShownNames(), (std::set<QString>{QStringLiteral("报告.txt"), QStringLiteral("通知.txt")}));
    TypeFolder(sharedShown);
    ASSERT_EQ(F->Skiff1->CurrentDirectory, "/upload/" + Shared);
    ASSERT_TRUE(WaitForRemote(*F, "gbkup"));
    UploadLocal("年度计划.txt");
    EXPECT_EQ(NamesAt(OnServer(Shared)),
              (std::vector<std::string>{"café.txt", "gbkup", "Übersicht.txt", Quarterly, "年度计划.txt", "说明.txt"}));
    EXPECT_EQ(NamesAt(OnServer(Shared + "/gbkup")), (std::vector<std::string>{Report, Notice}));
}

// A folder's download reads each folder it walks by that folder's own
// listing: the UTF-8 names keep their text after the GBK sub-folder was
// seen, and the GBK files come down under their GBK reading.
TEST_F(RemoteByteNamesTest, AFolderDownloadReadsEachFolderByItsOwnListing)
{
    MakeSharedFolder();
    TypeFolder(QString::fromStdString(Mixed));
    ASSERT_TRUE(WaitForRemote(*F, Report));
    TypeFolder(QStringLiteral("/upload"));
    ASSERT_TRUE(WaitForRemote(*F, Shared));
    EXPECT_EQ(ShownNames(), (std::set<QString>{QStringLiteral("资料"), QStringLiteral("部门 共享")}));
    TBoxes boxes;
    SelectRemote(*F, {Shared});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(F->StatusPanel->text(), QStringLiteral("完成"));
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()),
              (std::map<std::string, std::string>{{"部门 共享/", ""},
                                                  {"部门 共享/café.txt", "café.txt"},
                                                  {"部门 共享/gbkup/", ""},
                                                  {"部门 共享/gbkup/报告.txt", "report"},
                                                  {"部门 共享/gbkup/通知.txt", "notice"},
                                                  {"部门 共享/Übersicht.txt", "Übersicht.txt"},
                                                  {"部门 共享/说明.txt", "说明.txt"}}));
}

// On a server of GBK names alone the same steps keep GBK: the folder left
// and the folder above it both read GBK, and a folder that tells nothing
// (ASCII names only, or made just now by the upload) follows its parent.
TEST_F(RemoteByteNamesTest, OnAGbkServerAFolderThatTellsNothingFollowsItsParent)
{
    ASSERT_TRUE(MakeFolderAt(OnServer("plain")));
    ASSERT_TRUE(WriteBytesAt(OnServer("plain/readme.txt"), "ascii"));
    TypeFolder(QStringLiteral("/upload"));
    ASSERT_TRUE(WaitForRemote(*F, Folder));
    SelectRemote(*F, {Folder});
    PressEnterOnList();
    ASSERT_TRUE(WaitForRemote(*F, Report));
    ChooseHistory(QStringLiteral("/upload"), "/upload");
    ASSERT_TRUE(WaitForRemote(*F, Folder));
    UploadLocal(Quarterly);
    EXPECT_EQ(ReadBytesAt(OnServer(QuarterlyGbk)), "local");

    TypeFolder(QStringLiteral("/upload/plain"));
    ASSERT_TRUE(WaitForRemote(*F, "readme.txt"));
    UploadLocal("目录");
    EXPECT_EQ(ReadBytesAt(OnServer("plain/" + Catalog)), "local");
    EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), QStringLiteral("/upload/plain"));
    EXPECT_TRUE(ShownNames().count(QStringLiteral("目录")));
}

// The first folder of a connection whose listing tells nothing, and above
// which nothing has told, is read by what its own path tells: a part that is
// GBK and not UTF-8 tells GB18030. Reached by a pasted address (Ctrl+P) or
// by a reconnect, as when reached by clicks, a Chinese local name uploaded
// there arrives as GBK; an empty folder whose path is UTF-8 stays UTF-8. A
// site's start folder, typed as text, is spelt as the folder the login
// landed in spells names.
TEST_F(RemoteByteNamesTest, TheFirstFolderOfAConnectionIsReadByWhatItsPathTells)
{
    const std::string old = "资料/\xBE\xC9\xB5\xB5"; // 资料 in UTF-8, 旧档 in GBK below it
    const std::string emptyA = old + "/\xBF\xD5\xBC\xD7"; // 空甲
    const std::string emptyB = old + "/\xBF\xD5\xD2\xD2"; // 空乙
    const std::string uploadArea = "\xC9\xCF\xB4\xAB\xC7\xF8"; // 上传区
    const std::string siteFolder = "\xB9\xB2\xCF\xED"; // 共享
    const std::string rootGbk = Server->Root() + "/" + Report; // the login's folder tells GBK
    ASSERT_TRUE(WriteBytesAt(rootGbk, "report"));
    ASSERT_TRUE(MakeFolderAt(OnServer("资料")));
    ASSERT_TRUE(WriteBytesAt(OnServer("资料/说明.txt"), "utf-8"));
    ASSERT_TRUE(MakeFolderAt(OnServer(old)));
    ASSERT_TRUE(WriteBytesAt(OnServer(old + "/" + Report), "report"));
    for (const std::string& folder : {emptyA, emptyB, uploadArea, siteFolder, std::string("资料/新建")})
        ASSERT_TRUE(MakeFolderAt(OnServer(folder)));

    enum class THow { Paste, Site, Reconnect };
    struct Case {
        const char* What;
        THow How;
        QString Start;      // the pasted address, or the site's start folder
        std::string Folder; // below /upload
        QString Field;
        std::string Arrives;
    };
    const QString upload = QStringLiteral("ftp://127.0.0.1:%1/upload/").arg(Server->Port());
    const Case cases[] = {
        {"pasted: an empty GBK folder below a GBK one on a UTF-8 server", THow::Paste,
         upload + QStringLiteral("%E8%B5%84%E6%96%99/%BE%C9%B5%B5/%BF%D5%D2%D2/"), emptyB,
         QStringLiteral("/upload/资料/旧档/空乙"), YearEndGbk},
        {"pasted: an empty GBK folder on a GBK server", THow::Paste, upload + QStringLiteral("%C9%CF%B4%AB%C7%F8/"),
         uploadArea, QStringLiteral("/upload/上传区"), YearEndGbk},
        {"pasted: an empty folder named in UTF-8", THow::Paste,
         upload + QStringLiteral("%E8%B5%84%E6%96%99/%E6%96%B0%E5%BB%BA"), "资料/新建", QStringLiteral("/upload/资料/新建"),
         YearEnd},
        {"reconnected in an empty GBK folder reached by clicks", THow::Reconnect, QString(), emptyA,
         QStringLiteral("/upload/资料/旧档/空甲"), YearEndGbk},
        {"a site's start folder on a GBK server", THow::Site, QStringLiteral("/upload/共享"), siteFolder,
         QStringLiteral("/upload/共享"), YearEndGbk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string folder = "/upload/" + c.Folder;
        if (c.How == THow::Reconnect) {
            TypeFolder(QStringLiteral("/upload/资料"));
            for (const std::string& step : {old, emptyA}) {
                const std::string name = step.substr(step.rfind('/') + 1);
                ASSERT_TRUE(WaitForRemote(*F, name));
                SelectRemote(*F, {name});
                PressEnterOnList();
            }
            ASSERT_EQ(F->Skiff1->CurrentDirectory, folder);
            ASSERT_TRUE(ClickToolButton(*F, "RemoteFileToolReConnect"));
        } else {
            F->DisconnectClick();
            ASSERT_TRUE(WaitFor([&] { return !F->Skiff1->Connected && !F->Skiff1->Operating; }, kServerMs));
            if (c.How == THow::Paste) {
                ScriptPaste(c.Start);
                PressInWindow(*F, Qt::Key_P, Qt::ControlModifier);
            } else {
                ScriptNewSite([&](TSiteForm& form) {
                    form.SiteServerName->setText(QStringLiteral("127.0.0.1"));
                    form.SitePort->setText(QString::number(Server->Port()));
                    form.AnonymityLogon->setChecked(true);
                    form.RemotePath->setText(c.Start);
                });
                PressInWindow(*F, Qt::Key_F4);
            }
            SetExecModalScript({});
        }
        ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == folder; }, kServerMs))
            << F->Skiff1->CurrentDirectory << "\n" << LogText(*F).toStdString();
        EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), c.Field);
        UploadLocal(YearEnd);
        EXPECT_EQ(NamesAt(OnServer(c.Folder)), std::vector<std::string>{c.Arrives});
        EXPECT_TRUE(ShownNames().count(QString::fromStdString(YearEnd)));
    }
    std::remove(rootGbk.c_str());
}

// GBK names whose bytes are all Latin-1 letters (葡萄 is "ÆÏÌÑ") beside a
// GBK name that is also UTF-8 (目.txt reads "Ŀ.txt") read as GBK on a
// connection that has shown GBK names and never Chinese written in UTF-8.
// Where it has shown UTF-8 Chinese, or nothing GBK, the UTF-8 café.txt
// beside a run of Latin-1 letters stays café.txt.
TEST_F(RemoteByteNamesTest, RunsOfLatin1LettersReadAsGbkOnAConnectionThatHasShownOnlyGbk)
{
    const std::string old = Server->Root() + "/old"; // outside /upload: above nothing visited
    ASSERT_TRUE(MakeFolderAt(old));
    ASSERT_TRUE(WriteBytesAt(old + "/" + Report, "report"));
    ASSERT_TRUE(MakeFolderAt(OnServer("fruit")));
    for (const std::string name : {"\xC6\xCF\xCC\xD1.jpg", "\xC4\xFB\xC3\xCA.jpg", "\xC2\xE6\xCD\xD5.txt", "\xC4\xBF.txt"})
        ASSERT_TRUE(WriteBytesAt(OnServer("fruit/" + name), "fruit")); // 葡萄 柠檬 骆驼 目
    ASSERT_TRUE(MakeFolderAt(OnServer("latin")));
    ASSERT_TRUE(WriteBytesAt(OnServer("latin/caf\xC3\xA9.txt"), "utf-8"));
    ASSERT_TRUE(WriteBytesAt(OnServer("latin/\xC6\xD8\xC5\xE6.txt"), "latin-1"));
    ASSERT_TRUE(MakeFolderAt(OnServer("说明")));
    ASSERT_TRUE(WriteBytesAt(OnServer("说明/说明.txt"), "utf-8"));

    struct Case {
        const char* What;
        std::vector<QString> Visited; // on a new connection, before `Folder`
        std::string Folder;           // below /upload
        QString Shown;
        std::string Arrives;
    };
    const Case cases[] = {
        {"only GBK shown", {QStringLiteral("/old")}, "fruit", QStringLiteral("目.txt"), YearEndGbk},
        {"GBK and UTF-8 Chinese shown", {QStringLiteral("/old"), QStringLiteral("/upload/说明")}, "latin",
         QStringLiteral("café.txt"), YearEnd},
        {"nothing GBK shown", {}, "latin", QStringLiteral("café.txt"), YearEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ConnectAgain();
        for (const QString& folder : c.Visited)
            TypeFolder(folder);
        TypeFolder(QString::fromStdString("/upload/" + c.Folder));
        ASSERT_EQ(F->Skiff1->CurrentDirectory, "/upload/" + c.Folder);
        EXPECT_TRUE(ShownNames().count(c.Shown)) << ShownOrder().join(QLatin1Char(' ')).toStdString();
        UploadLocal(YearEnd);
        const std::vector<std::string> names = NamesAt(OnServer(c.Folder));
        EXPECT_NE(std::find(names.begin(), names.end(), c.Arrives), names.end());
        std::remove(OnServer(c.Folder + "/" + c.Arrives).c_str()); // the next row uploads it again
    }
    ClearFolderAt(old);
}

// A typed path is made absolute and normal against the current folder
// before its parts are spelled: relative, with "." or "..", or with doubled
// "/", each part is spelled the way the folder that lists it spells names,
// in the folder field and in the Move prompt (Ctrl+M).
TEST_F(RemoteByteNamesTest, ATypedPathIsMadeWholeBeforeItsPartsAreSpelled)
{
    MakeSharedFolder();
    ASSERT_TRUE(MakeFolderAt(OnServer(Shared + "/gbkup/" + Folder)));
    ASSERT_TRUE(MakeFolderAt(OnServer(Shared + "/说明文档")));
    const std::string shared = "/upload/" + Shared;
    const std::string gbkFolder = Mixed + "/" + Folder;
    TypeFolder(QString::fromStdString(Mixed)); // its listing tells GBK

    const struct {
        const char* Typed;
        std::string Entered;
    } cases[] = {
        {"gbkup/资料", gbkFolder},
        {"./gbkup//资料/", gbkFolder},
        {"../部门 共享/gbkup/资料", gbkFolder},
        {"/upload/部门 共享//gbkup//资料", gbkFolder},
        {"/upload/部门 共享/gbkup/../说明文档", shared + "/说明文档"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TypeFolder(QString::fromStdString(shared));
        ASSERT_EQ(F->Skiff1->CurrentDirectory, shared);
        TypeFolder(QString::fromUtf8(c.Typed));
        EXPECT_EQ(F->Skiff1->CurrentDirectory, c.Entered);
    }

    TypeFolder(QString::fromStdString(shared));
    ASSERT_TRUE(WaitForRemote(*F, "说明.txt"));
    MoveSelected({"说明.txt"}, QStringLiteral("gbkup/资料"));
    EXPECT_EQ(NamesAt(OnServer(Shared + "/gbkup/" + Folder)), std::vector<std::string>{"说明.txt"});
    EXPECT_FALSE(ShownNames().count(QStringLiteral("说明.txt")));
}

// A change to a folder forgets the listings kept for it, for every folder
// below it and for the folder that holds it, whatever path named it: a file
// moved into ".." shows when the up button is clicked, and a folder renamed,
// moved or deleted takes the kept listing of its sub-folder with it, so that
// the folder renamed to its name afterwards shows its own.
TEST_F(RemoteByteNamesTest, AChangedFolderTakesTheListingsKeptBelowAndAboveIt)
{
    struct Case {
        const char* What;
        std::function<void()> Change; // in /upload, after /upload/a/x was listed
        std::string Folder;           // entered afterwards
        std::set<std::string> Shown;
    };
    const Case cases[] = {
        {"a file moved into ..",
         [&] {
             TypeFolder(QStringLiteral("/upload/sub"));
             MoveSelected({"moved.txt"}, QStringLiteral(".."));
             ASSERT_TRUE(ClickToolButton(*F, "RemoteFileToolGoUp"));
             ASSERT_TRUE(WaitFor([&] { return Settled(*F) && F->Skiff1->CurrentDirectory == "/upload"; }, kServerMs));
         },
         "", {"a", "b", "keep", "moved.txt", "sub"}},
        {"a folder renamed",
         [&] {
             RenameRemote("a", QStringLiteral("c"));
             RenameRemote("b", QStringLiteral("a"));
         },
         "/upload/a/x", {"new.txt"}},
        {"a folder moved",
         [&] {
             MoveSelected({"a"}, QStringLiteral("keep"));
             RenameRemote("b", QStringLiteral("a"));
         },
         "/upload/a/x", {"new.txt"}},
        {"a folder deleted",
         [&] {
             TBoxes boxes;
             SelectRemote(*F, {"a"});
             PressKey(F->SkiffListView1->ActiveView(), Qt::Key_Delete);
             Settle();
             RenameRemote("b", QStringLiteral("a"));
         },
         "/upload/a/x", {"new.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ClearFolderAt(Server->UploadDir());
        for (const char* folder : {"a", "a/x", "b", "b/x", "keep", "sub"})
            ASSERT_TRUE(MakeFolderAt(OnServer(folder)));
        ASSERT_TRUE(WriteBytesAt(OnServer("a/x/old.txt"), "old"));
        ASSERT_TRUE(WriteBytesAt(OnServer("b/x/new.txt"), "new"));
        ASSERT_TRUE(WriteBytesAt(OnServer("sub/moved.txt"), "moved"));
        ConnectAgain(); // nothing kept from the row before
        TypeFolder(QStringLiteral("/upload/a/x"));
        ASSERT_TRUE(WaitForRemote(*F, "old.txt"));
        TypeFolder(QStringLiteral("/upload"));
        ASSERT_TRUE(WaitForRemote(*F, "a"));
        c.Change();
        if (!c.Folder.empty())
            TypeFolder(QString::fromStdString(c.Folder));
        EXPECT_EQ(RemoteNames(*F), c.Shown);
    }
}

// A path whose folders differ in encoding shows each part as the pane and
// the folder field show it: in the queue's remote column and in the run's
// log, while the run acts on the listed bytes.
TEST_F(RemoteByteNamesTest, TheQueueAndTheLogShowEachPartOfAMixedPathAsListed)
{
    MakeSharedFolder();
    TypeFolder(QString::fromStdString(Mixed));
    ASSERT_TRUE(WaitForRemote(*F, Report));
    EXPECT_EQ(F->RemoteFileDirectory->Edit()->text(), QString::fromStdString(Mixed));
    SelectRemote(*F, {Report, Notice});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(F->QueueModel->Count(), 2);
    std::set<QString> queued;
    for (int row = 0; row < 2; ++row)
        queued.insert(F->QueueModel->index(row, TQueueModel::colRemote).data().toString());
    EXPECT_EQ(queued, (std::set<QString>{QString::fromStdString(Mixed + "/报告.txt"),
                                         QString::fromStdString(Mixed + "/通知.txt")}));
    EXPECT_FALSE(SaveScreenshot(*F, QStringLiteral("remote-mixed-path-queue")).isEmpty());

    F->SkiffMessenger1->Clear();
    TBoxes boxes;
    ASSERT_TRUE(ChooseFromPopup(*F, F->ListViewSend, TPopup::QueuePopupMenu, "popTransferAllQueue"));
    Settle();
    EXPECT_EQ(F->StatusPanel->text(), QStringLiteral("完成"));
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()),
              (std::map<std::string, std::string>{{"报告.txt", "report"}, {"通知.txt", "notice"}}));
    const QString log = LogText(*F);
    for (const char* name : {"/报告.txt", "/通知.txt"})
        EXPECT_TRUE(log.contains(QString::fromStdString(Mixed + name))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("閮ㄩ棬"))) << log.toStdString();
}

// A queued remote path edited in the queue's editor is spelled part by part,
// each part the way the folder that lists it spells names, whichever folder
// is current; the run then finds the file the edited row names.
TEST_F(RemoteByteNamesTest, AnEditedQueuePathIsSpelledAsEachOfItsFoldersIsListed)
{
    MakeSharedFolder();
    TypeFolder(QString::fromStdString(Mixed));
    ASSERT_TRUE(WaitForRemote(*F, Report));
    SelectRemote(*F, {Report});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(F->QueueModel->Count(), 1);

    struct Case {
        const char* What;
        std::string Current; // the folder shown while the row is edited
        QString Offered;     // the path the editor opens with
        QString Typed;
        std::string Kept; // the row's remote bytes afterwards
    };
    const QString mixed = QString::fromStdString(Mixed);
    const Case cases[] = {
        {"in the GBK folder", Mixed, mixed + QStringLiteral("/报告.txt"), mixed + QStringLiteral("/通知.txt"), Mixed + "/" + Notice},
        {"in its UTF-8 parent", "/upload/" + Shared, mixed + QStringLiteral("/通知.txt"), mixed + QStringLiteral("/报告.txt"),
         Mixed + "/" + Report},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TypeFolder(QString::fromStdString(c.Current));
        ASSERT_EQ(F->Skiff1->CurrentDirectory, c.Current);
        QString offered;
        TDialogs dialogs;
        dialogs.AcceptFilled<TQueueInfoForm>([&](TQueueInfoForm& form) {
            offered = form.RemoteFilePath->text();
            form.RemoteFilePath->setText(c.Typed);
        });
        F->ListViewSend->selectionModel()->select(F->QueueModel->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_TRUE(ChooseFromPopup(*F, F->ListViewSend, TPopup::QueuePopupMenu, "popModifySelectQueue"));
        EXPECT_EQ(offered, c.Offered);
        EXPECT_EQ(F->QueueModel->Rows()[0].SubItems[TQueueRow::Remote], c.Kept);
    }

    TBoxes boxes;
    ASSERT_TRUE(ChooseFromPopup(*F, F->ListViewSend, TPopup::QueuePopupMenu, "popTransferAllQueue"));
    Settle();
    EXPECT_EQ(F->StatusPanel->text(), QStringLiteral("完成"));
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()), (std::map<std::string, std::string>{{"报告.txt", "report"}}));
}

// The remote folder picker's tree reads each label the way the folder that
// lists it reads names, whichever folder is current: refreshed (F5) in the
// GBK folder, the tree rebuilt from the listing cache keeps the UTF-8
// "Übersicht" below it; in the UTF-8 folder above it, the GBK folder's
// sub-folder 目录 (GBK bytes that are also UTF-8) reads 目录.
TEST_F(RemoteByteNamesTest, TheFolderTreeReadsEachLabelAsTheFolderListingItReads)
{
    MakeSharedFolder();
    for (const std::string& folder : {"/gbkup/" + Catalog, std::string("/gbkup/new"), std::string("/gbkup/new/说明文档"),
                                     std::string("/gbkup/new/Übersicht")})
        ASSERT_TRUE(MakeFolderAt(OnServer(Shared + folder)));
    const std::string shared = "/upload/" + Shared;
    const std::map<std::string, QString> expected{
        {shared, QStringLiteral("部门 共享")},
        {Mixed, QStringLiteral("gbkup")},
        {Mixed + "/" + Catalog, QStringLiteral("目录")},
        {Mixed + "/new/说明文档", QStringLiteral("说明文档")},
        {Mixed + "/new/Übersicht", QStringLiteral("Übersicht")},
    };
    // Every folder listed once, so that each one's names are known.
    for (const std::string& folder : {std::string("/upload"), shared, Mixed + "/new", Mixed})
        TypeFolder(QString::fromStdString(folder));

    struct Case {
        const char* What;
        std::string Current;
        std::vector<std::string> Checked;
    };
    const Case cases[] = {
        {"F5 in the GBK folder", Mixed, {shared, Mixed, Mixed + "/" + Catalog, Mixed + "/new/说明文档", Mixed + "/new/Übersicht"}},
        {"F5 in its UTF-8 parent", shared, {shared, Mixed, Mixed + "/" + Catalog}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TypeFolder(QString::fromStdString(c.Current));
        ASSERT_EQ(F->Skiff1->CurrentDirectory, c.Current);
        PressKey(F->SkiffListView1->ActiveView(), Qt::Key_F5);
        Settle();
        std::map<std::string, QString> labels = TreeLabels();
        for (const std::string& folder : c.Checked)
            EXPECT_EQ(labels[folder], expected.at(folder)) << folder;
    }

    TypeFolder(QString::fromStdString(Mixed));
    for (const int face : {1, 2}) {
        const TSkinScope skin(face);
        for (const bool simplified : {true, false}) {
            F->SetInterfaceLanguage(simplified);
            TreeLabels(QStringLiteral("remote-mixed-folder-tree-skin%1%2").arg(face).arg(simplified ? "" : "-traditional"));
        }
    }
    F->SetInterfaceLanguage(true);
}

// A label edited in the picker's tree names a folder in the folder above it,
// spelled as that folder spells names: in the UTF-8 folder, the GBK
// folder's sub-folder relabelled 资料 leads to the GBK 资料 beside it.
TEST_F(RemoteByteNamesTest, AnEditedTreeLabelIsSpelledAsTheFolderAboveItSpellsNames)
{
    MakeSharedFolder();
    ASSERT_TRUE(MakeFolderAt(OnServer(Shared + "/gbkup/" + Catalog)));
    ASSERT_TRUE(MakeFolderAt(OnServer(Shared + "/gbkup/" + Folder)));
    ASSERT_TRUE(WriteBytesAt(OnServer(Shared + "/gbkup/" + Folder + "/" + File), "zh"));
    TypeFolder(QString::fromStdString(Mixed));
    TypeFolder(QString::fromStdString("/upload/" + Shared));
    InPicker([&](TRemoteDirForm& picker) {
        QTreeWidgetItem* catalog = NodeFor(picker, Mixed + "/" + Catalog);
        ASSERT_NE(catalog, nullptr);
        ASSERT_EQ(catalog->text(0), QStringLiteral("目录"));
        catalog->setText(0, QStringLiteral("资料"));
        emit picker.SkiffTreeView1->itemClicked(catalog, 0);
    });
    Settle();
    EXPECT_EQ(F->Skiff1->CurrentDirectory, Mixed + "/" + Folder);
    EXPECT_TRUE(WaitForRemote(*F, File));
}

// A folder's download that meets a folder whose name is too long for a
// local name tells it in the log as the folder that lists it reads it, not
// as the refused folder's own listing (UTF-8 Chinese) would: 目录 fifty
// times in GBK is 200 bytes on the server and 300 as a local UTF-8 name.
TEST_F(RemoteByteNamesTest, TheLogNamesARefusedFolderAsTheFolderListingItReadsIt)
{
    MakeSharedFolder();
    std::string longName;
    QString longText;
    for (int i = 0; i < 50; ++i) {
        longName += Catalog;
        longText += QStringLiteral("目录");
    }
    ASSERT_TRUE(MakeFolderAt(OnServer(Shared + "/gbkup/" + longName)));
    ASSERT_TRUE(WriteBytesAt(OnServer(Shared + "/gbkup/" + longName + "/说明.txt"), "inside"));
    TypeFolder(QStringLiteral("/upload/部门 共享"));
    ASSERT_TRUE(WaitForRemote(*F, "gbkup"));
    F->SkiffMessenger1->Clear();
    TBoxes boxes;
    SelectRemote(*F, {"gbkup"});
    PressKey(F->SkiffListView1->ActiveView(), Qt::Key_T, Qt::ControlModifier);
    Settle();
    const QString log = LogText(*F);
    EXPECT_TRUE(log.contains(QStringLiteral("本地文件名超过 255 字节，未下载：") + longText)) << log.toStdString();
    EXPECT_EQ(ByteTreeAt(Local.path().toStdString()),
              (std::map<std::string, std::string>{{"gbkup/", ""}, {"gbkup/报告.txt", "report"}, {"gbkup/通知.txt", "notice"}}));
}

// 中文 twice in one folder, as GBK and as UTF-8: the history shows two
// entries that read alike, and each one brings back its own folder. A typed
// path goes out spelled the way each of its folders spells names, whatever
// the history holds and whichever folder it is typed in.
TEST_F(RemoteByteNamesTest, FoldersThatReadAlikeAreEachReachedFromTheirOwnHistoryEntry)
{
    const std::string gbk = "\xD6\xD0\xCE\xC4";
    const std::string utf8 = "中文";
    ASSERT_TRUE(MakeFolderAt(OnServer("twins")));
    ASSERT_TRUE(MakeFolderAt(OnServer("twins/" + gbk)));
    ASSERT_TRUE(WriteBytesAt(OnServer("twins/" + gbk + "/gbk.txt"), "g"));
    ASSERT_TRUE(MakeFolderAt(OnServer("twins/" + utf8)));
    ASSERT_TRUE(WriteBytesAt(OnServer("twins/" + utf8 + "/utf8.txt"), "u"));
    const QString shown = QStringLiteral("/upload/twins/中文");

    // Typed before the connection knows its encoding: the UTF-8 folder.
    TypeFolder(shown);
    ASSERT_EQ(F->Skiff1->CurrentDirectory, "/upload/twins/" + utf8);
    ASSERT_TRUE(WaitForRemote(*F, "utf8.txt"));
    // A folder of GBK names alone tells the connection how this server
    // spells names (a listing that also holds UTF-8 Chinese does not).
    TypeFolder(QStringLiteral("/upload"));
    ASSERT_EQ(F->Skiff1->NameEncoding, TNameEncoding::Gb18030);
    TypeFolder(QStringLiteral("/upload/twins"));
    ASSERT_TRUE(WaitForRemote(*F, gbk));
    SelectRemote(*F, {gbk});
    PressEnterOnList();
    ASSERT_EQ(F->Skiff1->CurrentDirectory, "/upload/twins/" + gbk);
    ASSERT_TRUE(WaitForRemote(*F, "gbk.txt"));

    // Both read 中文 in the history; the older entry is the UTF-8 folder.
    std::vector<int> alike;
    for (int i = 0; i < F->RemoteFileDirectory->count(); ++i)
        if (F->RemoteFileDirectory->itemText(i) == shown)
            alike.push_back(i);
    ASSERT_EQ(alike, (std::vector<int>{0, 3}));
    emit F->RemoteFileDirectory->activated(3);
    Settle();
    EXPECT_EQ(F->Skiff1->CurrentDirectory, "/upload/twins/" + utf8);
    EXPECT_TRUE(WaitForRemote(*F, "utf8.txt"));

    // Typed in a GBK folder: "twins" lists UTF-8 Chinese, so 中文 in it is
    // spelled in UTF-8.
    TypeFolder(QStringLiteral("/upload"));
    ASSERT_EQ(F->Skiff1->NameEncoding, TNameEncoding::Gb18030);
    TypeFolder(shown);
    EXPECT_EQ(F->Skiff1->CurrentDirectory, "/upload/twins/" + utf8);
    EXPECT_TRUE(WaitForRemote(*F, "utf8.txt"));
}

} // namespace
} // namespace lb
