#include "engine/Ftp.h"
#include "engine/FtpParse.h"
#include "platform/MimeComment.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewDrag.h"
#include "remoteviews/FtpListViewModel.h"
#include "support/ByteNames.h"
#include "support/RealFtpServers.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lb::test {
namespace {

using Names = std::vector<std::string>;

struct Entry {
    std::string Name;
    std::string Size = "0";
    std::string Date = "2020-01-01 00:00";
};

void Fill(TSkiffFileInfoList& List, const std::vector<Entry>& Entries)
{
    List.Clear();
    for (const Entry& E : Entries)
        List.Add(E.Name, "-rw-r--r--", E.Date, E.Size, "", "owner", "group", "");
}

// The view speaks simplified Chinese until told otherwise.
const QLocale Simplified(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);

QString FolderTypeName()
{
    return MimeComment(QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")), Simplified);
}

// A report view bound to a client, with the C locale's "," as the
// thousands separator.
class ListViewTest : public ::testing::Test {
protected:
    ListViewTest()
        : View(std::make_unique<TSkiffListView>())
    {
        QLocale::setDefault(QLocale::c());
        View->SetMultiSelect(true);
        View->SetViewStyle(vsReport);
        View->SetClient(&Client);
    }
    ~ListViewTest() override { QLocale::setDefault(QLocale::system()); }

    // What the client does when a listing ends.
    void Listing(const std::vector<Entry>& Folders, const std::vector<Entry>& Files)
    {
        Fill(*Client.Directories, Folders);
        Fill(*Client.Files, Files);
        Client.Notify(nfListingDone);
    }

    TSkiffListModel& Model() const { return *View->Model(); }

    Names Rows() const
    {
        Names Result;
        for (int Row = 0; Row < Model().rowCount(); ++Row)
            Result.push_back(Model().Name(Row));
        return Result;
    }

    QString Cell(int Row, TFtpFileInfo Kind) const
    {
        const int Column = View->ColumnInfo(Kind).Position;
        return Model().data(Model().index(Row, Column), Qt::DisplayRole).toString();
    }

    void Select(std::initializer_list<int> Rows, QAbstractItemView* Via = nullptr)
    {
        QAbstractItemView* Target = Via ? Via : View->ReportView();
        for (const int Row : Rows)
            Target->selectionModel()->select(Model().index(Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void ClickHeader(TFtpFileInfo Kind) { emit View->ReportView()->header()->sectionClicked(View->ColumnInfo(Kind).Position); }

    TSkiff Client;
    std::unique_ptr<TSkiffListView> View; // destroyed before the client
};

TEST(RemoteSizeText, KilobytesRoundedUpAndNonNumbersAreZero)
{
    QLocale::setDefault(QLocale::c());
    const struct {
        const char* Size;
        const char* Text;
    } Cases[] = {
        {"0", "0 KB"},
        {"1", "1 KB"},
        {"1023", "1 KB"},
        {"1024", "1 KB"},
        {"1025", "2 KB"},
        {"1048576", "1,024 KB"},
        {"3000000000", "2,929,688 KB"},        // past 32 bits
        {"9223372036854775807", "9,007,199,254,740,992 KB"}, // largest 64-bit size
        {"99999999999999999999", "0 KB"},      // past 64 bits: not a size
        {"abc", "0 KB"},
        {"", "0 KB"},
        {"5/6", "0 KB"},                       // VMS block counts
        {"-5", "0 KB"},
        {" 12", "0 KB"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(RemoteSizeText(Case.Size), QString::fromUtf8(Case.Text)) << "size text '" << Case.Size << "'";
    QLocale::setDefault(QLocale::system());
}

// A list shown as a window of its own and destroyed while shown: on the
// way out its header asks the model for the column captions, which come
// from the view's own column table; that table must outlive the question.
// The read of freed memory happens inside Qt, which the sanitizer build does
// not watch: valgrind shows it, and the benchmark aborted on it now and then.
TEST(ListViewLifetime, AListDestroyedWhileShownReadsNothingFreed)
{
    TSkiff Client;
    for (int i = 0; i < 300; ++i)
        Client.Files->Add("f" + std::to_string(i) + ".txt", "-rw-r--r--", "2023-05-17 10:42", std::to_string(i * 977), "",
                          "ftp", "ftp", "");
    auto View = std::make_unique<TSkiffListView>();
    View->SetViewStyle(vsReport);
    View->SetViewColumns({ffName, ffSize, ffType, ffModified, ffAttributes, ffDescription});
    View->resize(800, 600);
    View->show();
    QApplication::processEvents();
    (void)View->grab();
    View->SetClient(&Client);
    View->SortType = stSize;
    View->RefreshList();
    EXPECT_FALSE(View->grab().isNull());
    EXPECT_EQ(View->Model()->rowCount(), 300);
    View.reset();
}

TEST_F(ListViewTest, FoldersComeFirstAndKeepTheirKindWhateverTheirNames)
{
    View->SetViewColumns({ffAll});
    // Listed in an order the view must not keep; "docs" is both a folder and
    // a file, and the file "zz" has no extension.
    Listing({{"pub"}, {"docs"}}, {{"a.txt", "10"}, {"docs", "2048"}, {"zz", "5"}});

    EXPECT_EQ(Rows(), (Names{"docs", "pub", "a.txt", "docs", "zz"}));
    for (int Row = 0; Row < 5; ++Row) {
        EXPECT_EQ(View->IsFolderItem(Row), Row < 2) << Row;
        EXPECT_EQ(Model().data(Model().index(Row, 0), TSkiffListModel::IsFolderRole).toBool(), Row < 2) << Row;
    }
    EXPECT_FALSE(View->IsFolderItem(5));
    EXPECT_FALSE(View->IsFolderItem(-1));

    // Folders show no size and the folder type; files their size text.
    EXPECT_EQ(Cell(0, ffSize), QString());
    EXPECT_EQ(Cell(0, ffType), FolderTypeName());
    EXPECT_EQ(Cell(3, ffSize), QStringLiteral("2 KB"));
    EXPECT_EQ(Cell(3, ffModified), QStringLiteral("2020-01-01 00:00"));
    EXPECT_EQ(Cell(3, ffAttributes), QStringLiteral("-rw-r--r--"));
    EXPECT_EQ(Cell(3, ffOwner), QStringLiteral("owner"));
    EXPECT_EQ(Cell(3, ffGroup), QStringLiteral("group"));
    EXPECT_EQ(Cell(2, ffType), MimeComment(QMimeDatabase().mimeTypeForFile(QStringLiteral("x.txt"), QMimeDatabase::MatchExtension), Simplified));
    EXPECT_EQ(Model().data(Model().index(4, 0), Qt::DecorationRole).userType(), QMetaType::QIcon);
}

TEST_F(ListViewTest, HeaderClickedTwiceReversesAndAnotherHeaderSortsAscending)
{
    View->SetViewColumns({ffName, ffSize});
    Listing({{"b", "2"}, {"A", "1"}}, {{"x", "10"}, {"y", "9"}, {"z", "3000000000"}});
    EXPECT_EQ(Rows(), (Names{"A", "b", "x", "y", "z"})); // by name, case ignored

    ClickHeader(ffSize);
    EXPECT_EQ(View->SortType, stSize);
    EXPECT_TRUE(View->Ascending);
    EXPECT_EQ(Rows(), (Names{"A", "b", "y", "x", "z"})); // 9 before 10, 64-bit sizes
    EXPECT_EQ(View->ReportView()->header()->sortIndicatorSection(), 1);

    ClickHeader(ffSize);
    EXPECT_FALSE(View->Ascending);
    EXPECT_EQ(Rows(), (Names{"b", "A", "z", "x", "y"})); // folders still first
    EXPECT_EQ(View->ReportView()->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickHeader(ffSize);
    EXPECT_TRUE(View->Ascending);
    EXPECT_EQ(Rows(), (Names{"A", "b", "y", "x", "z"}));

    ClickHeader(ffSize);
    ClickHeader(ffName); // another header: ascending, whatever the direction was
    EXPECT_EQ(View->SortType, stName);
    EXPECT_TRUE(View->Ascending);
    EXPECT_EQ(Rows(), (Names{"A", "b", "x", "y", "z"}));

    // A form's own handler replaces the built-in one.
    std::vector<TFtpFileInfo> Clicked;
    View->OnColumnClick = [&](QObject* Sender, TFtpFileInfo Kind) {
        EXPECT_EQ(Sender, View.get());
        Clicked.push_back(Kind);
    };
    ClickHeader(ffSize);
    EXPECT_EQ(Clicked, std::vector<TFtpFileInfo>{ffSize});
    EXPECT_EQ(View->SortType, stName);
}

// On a GBK connection the names sort by the text the list shows (code-point
// order, case ignored), also those whose bytes are well-formed UTF-8 too
// (目录, 学习, 通知, 图纸).
TEST_F(ListViewTest, AGbkFolderSortsByItsShownNamesBothWays)
{
    Client.NameEncoding = TNameEncoding::Gb18030;
    View->SetViewColumns({ffName, ffSize});
    Listing({{"\xC4\xBF\xC2\xBC"}, {"\xC9\xCF\xB4\xAB"}, {"\xD1\xA7\xCF\xB0"}},
            {{"\xCD\xA8\xD6\xAA.txt"}, {"\xB2\xE2\xCA\xD4.txt"}, {"README.txt"}, {"\xCD\xBC\xD6\xBD.dwg"},
             {"\xD6\xD0\xCE\xC4.txt"}, {"\xB1\xA8\xB8\xE6.txt"}});
    const auto Shown = [this] {
        Names Texts;
        for (int Row = 0; Row < Model().rowCount(); ++Row)
            Texts.push_back(Cell(Row, ffName).toStdString());
        return Texts;
    };
    const Names Ascending{"上传", "学习", "目录", "README.txt", "中文.txt", "图纸.dwg", "报告.txt", "测试.txt", "通知.txt"};
    const Names Descending{"目录", "学习", "上传", "通知.txt", "测试.txt", "报告.txt", "图纸.dwg", "中文.txt", "README.txt"};

    ClickHeader(ffSize);
    ClickHeader(ffName);
    ASSERT_TRUE(View->Ascending);
    EXPECT_EQ(Shown(), Ascending);
    ClickHeader(ffName);
    ASSERT_FALSE(View->Ascending);
    EXPECT_EQ(Shown(), Descending);
}

TEST_F(ListViewTest, SortByNoneKeepsListingOrder)
{
    View->SortType = stNone;
    Listing({}, {{"c"}, {"a"}, {"b"}});
    EXPECT_EQ(Rows(), (Names{"c", "a", "b"}));
}

TEST_F(ListViewTest, ViewColumnsChooseTheColumns)
{
    const auto Shown = [&] {
        std::vector<TFtpFileInfo> Kinds;
        for (int Column = 0; Column < Model().columnCount(); ++Column) {
            if (!View->ReportView()->isColumnHidden(Column))
                Kinds.push_back(Model().KindAt(Column));
        }
        return Kinds;
    };
    EXPECT_EQ(Shown(), (std::vector<TFtpFileInfo>{ffName, ffSize, ffType, ffModified})); // the default

    View->SetViewColumns({ffName});
    EXPECT_EQ(Shown(), std::vector<TFtpFileInfo>{ffName});

    View->SetViewColumns({ffAll});
    EXPECT_EQ(Shown(), (std::vector<TFtpFileInfo>{ffName, ffSize, ffType, ffModified, ffAttributes, ffDescription, ffOwner, ffGroup}));

    // Without the size column the folder's type stays under the type header.
    View->SetViewColumns({ffName, ffType});
    Listing({{"pub"}}, {});
    EXPECT_EQ(Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), View->ColumnInfo(ffType).Caption);
    EXPECT_EQ(Cell(0, ffType), FolderTypeName());

    // The name column always exists but shows only when chosen.
    View->SetViewColumns({ffSize});
    EXPECT_EQ(Shown(), std::vector<TFtpFileInfo>{ffSize});
    EXPECT_EQ(Model().KindAt(0), ffName);
}

TEST_F(ListViewTest, CaptionsFollowTheLanguageAndDraggedWidthsSurvive)
{
    View->SetViewColumns({ffAll});
    const struct {
        TLanguage Language;
        std::vector<const char*> Captions;
    } Cases[] = {
        {TLanguage::China, {"名称", "大小", "类型", "修改时间", "属性", "描述", "所有者", "组"}},
        {TLanguage::ChinaGB, {"名稱", "大小", "類型", "修改時間", "屬性", "描述", "所有者", "組"}},
        {TLanguage::English, {"Name", "Size", "Type", "Modify Date", "Attributes", "Description", "Owner", "Group"}},
    };
    for (const auto& Case : Cases) {
        View->SetLanguage(Case.Language);
        for (int Column = 0; Column < 8; ++Column)
            EXPECT_EQ(Model().headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(Case.Captions[Column]));
    }
    EXPECT_EQ(View->ColumnInfo(ffName).Width, 150);
    EXPECT_EQ(Model().headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    View->ReportView()->header()->resizeSection(1, 111); // the user drags the size column
    View->SetLanguage(TLanguage::China);
    Listing({}, {{"a"}});
    EXPECT_EQ(View->ColumnInfo(ffSize).Width, 111);
    EXPECT_EQ(View->ReportView()->header()->sectionSize(1), 111);

    // Hiding the name column does not lose its width.
    View->SetViewColumns({ffSize});
    View->SetViewColumns({ffName, ffSize});
    EXPECT_EQ(View->ReportView()->header()->sectionSize(0), 150);
}

// The type column speaks the interface's language, not the session's: a user
// whose desktop is in English still reads Chinese types.
TEST_F(ListViewTest, TypesFollowTheInterfaceLanguageNotTheSession)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    View->SetViewColumns({ffAll});
    Listing({{"pub"}}, {{"data.json", "10"}, {"blob.zzqqx", "5"}});
    const struct {
        TLanguage Language;
        const char* Folder;
        const char* Json;
        const char* Unknown;
    } Cases[] = {
        {TLanguage::China, "文件夹", "JSON 文档", "未知"},
        {TLanguage::ChinaGB, "資料夾", "JSON 文件", "不明"},
        {TLanguage::English, "folder", "JSON document", "unknown"},
        {TLanguage::China, "文件夹", "JSON 文档", "未知"},
    };
    for (const auto& Case : Cases) {
        View->SetLanguage(Case.Language);
        EXPECT_EQ(Cell(0, ffType).toStdString(), Case.Folder);
        EXPECT_EQ(Cell(1, ffType).toStdString(), Case.Unknown);
        EXPECT_EQ(Cell(2, ffType).toStdString(), Case.Json);
    }
    QLocale::setDefault(saved);
}

TEST_F(ListViewTest, PrefixSearchIgnoresCaseOfAsciiAndWraps)
{
    View->SortType = stNone;
    Listing({{"Reports"}}, {{"alpha"}, {"beta"}, {"readme"}, {"éclair"}, {"rLast"}});
    // Rows: 0 Reports, 1 alpha, 2 beta, 3 readme, 4 éclair, 5 rLast.
    const struct {
        const char* Text;
        int Start;
        bool Wrap;
        int Found;
    } Cases[] = {
        {"r", 0, false, 0},
        {"R", 1, false, 3},
        {"RL", 1, false, 5},   // the last row counts
        {"r", 4, false, 5},
        {"a", 2, false, -1},   // no wrap: rows before the start are not tested
        {"a", 2, true, 1},     // wrap: on from row 0
        {"rep", 1, true, 0},   // wrapped up to the row before the start
        {"q", 0, true, -1},    // nothing begins with it
        {"q", -1, true, -1},   // no row focused
        {"b", -1, false, 2},
        {"É", 0, true, -1},    // only a to z change case
        {"é", 0, true, 4},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(View->FindItem(QString::fromUtf8(Case.Text), Case.Start, Case.Wrap), Case.Found)
            << Case.Text << " from " << Case.Start << (Case.Wrap ? " wrapping" : "");

    // Typing in either view moves to the match.
    View->ReportView()->keyboardSearch(QStringLiteral("BE"));
    EXPECT_EQ(View->ReportView()->currentIndex().row(), 2);
    View->SetViewStyle(vsList);
    View->IconView()->keyboardSearch(QStringLiteral("x"));
    EXPECT_EQ(View->IconView()->currentIndex().row(), 2);
}

TEST_F(ListViewTest, SelectedFoldersAndFilesInRowOrderFromEitherView)
{
    Listing({{"f1"}, {"f2"}}, {{"a"}, {"b"}, {"c"}});
    EXPECT_TRUE(View->GetSelectedFolders().empty());
    EXPECT_TRUE(View->GetSelectedFiles().empty());

    Select({4, 1, 2});
    EXPECT_EQ(View->GetSelectedFolders(), Names{"f2"});
    EXPECT_EQ(View->GetSelectedFiles(), (Names{"a", "c"}));

    // One selection for both views: what the icon view selects counts too.
    EXPECT_EQ(View->IconView()->selectionModel(), View->ReportView()->selectionModel());
    View->SetViewStyle(vsIcon);
    View->IconView()->selectionModel()->clear();
    Select({0, 3}, View->IconView());
    EXPECT_EQ(View->GetSelectedFolders(), Names{"f1"});
    EXPECT_EQ(View->GetSelectedFiles(), Names{"b"});

    // A new listing starts with nothing selected.
    Listing({{"f1"}}, {{"a"}});
    EXPECT_TRUE(View->GetSelectedFolders().empty());
    EXPECT_TRUE(View->GetSelectedFiles().empty());
}

TEST_F(ListViewTest, InvalidUtf8NamesShowAndComeBackAsReceived)
{
    const std::string Bad = "bad\xff\xfe\xc3.txt";
    Listing({{"dir\x80"}}, {{Bad, "1"}});
    EXPECT_FALSE(Cell(1, ffName).isEmpty());
    EXPECT_FALSE(Cell(1, ffType).isNull());
    EXPECT_EQ(View->FindItem(QStringLiteral("BAD"), 0, true), 1);
    Select({0, 1});
    EXPECT_EQ(View->GetSelectedFiles(), Names{Bad});
    EXPECT_EQ(View->GetSelectedFolders(), Names{"dir\x80"});
    EXPECT_FALSE(View->grab().isNull());
}

// GBK, UTF-8 and Latin-1 names show as their text; the selection still
// gives the bytes the server listed.
TEST_F(ListViewTest, NamesInAnyEncodingShowAsTheirTextAndSelectAsTheirBytes)
{
    for (const ByteName& Name : SampleNames()) {
        SCOPED_TRACE(Name.Kind);
        Listing({{Name.Bytes}}, {{Name.Bytes}});
        EXPECT_EQ(Cell(0, ffName).toStdString(), Name.Utf8);
        EXPECT_EQ(Cell(1, ffName).toStdString(), Name.Utf8);
        View->SelectionModel()->clearSelection();
        Select({0, 1});
        EXPECT_EQ(View->GetSelectedFolders(), Names{Name.Bytes});
        EXPECT_EQ(View->GetSelectedFiles(), Names{Name.Bytes});
    }
}

// A name led by a byte-order mark is another file than the name without it;
// U+FEFF draws as nothing, so the row spells it out (as the local pane does)
// and still selects as the bytes listed.
TEST_F(ListViewTest, ANameLedByAByteOrderMarkReadsApartFromItsTwin)
{
    const std::string Marked = "\xEF\xBB\xBF" "a.txt";
    Listing({}, {{"a.txt"}, {Marked}});
    Names Shown;
    for (int Row = 0; Row < Model().rowCount(); ++Row)
        Shown.push_back(Cell(Row, ffName).toStdString());
    std::sort(Shown.begin(), Shown.end());
    EXPECT_EQ(Shown, (Names{"<BOM>a.txt", "a.txt"}));
    const int MarkedRow = Cell(0, ffName).startsWith(QStringLiteral("<BOM>")) ? 0 : 1;
    Select({MarkedRow});
    EXPECT_EQ(View->GetSelectedFiles(), Names{Marked});
}

TEST_F(ListViewTest, TwentyGbkNamesShowTwentyTexts)
{
    std::vector<Entry> Files;
    std::set<std::string> Expected;
    for (const auto& [Bytes, Text] : TwentyGbkNames()) {
        Files.push_back({Bytes});
        Expected.insert(Text);
    }
    Listing({}, Files);
    std::set<std::string> Shown;
    for (int Row = 0; Row < Model().rowCount(); ++Row)
        Shown.insert(Cell(Row, ffName).toStdString());
    EXPECT_EQ(Shown, Expected);
}

TEST_F(ListViewTest, DragCarriesOnlyThePrivateRemoteFormat)
{
    Client.CurrentDirectory = "/pub";
    Listing({{"sub"}}, {{"a b.txt"}, {"c"}});
    Select({0, 2});
    std::unique_ptr<QMimeData> Mime(View->CreateDragData());
    ASSERT_TRUE(Mime);
    EXPECT_EQ(Mime->formats(), QStringList{QString::fromLatin1(RemoteDragMimeType)});
    EXPECT_FALSE(Mime->hasUrls());
    EXPECT_FALSE(Mime->hasText());
    EXPECT_FALSE(Mime->hasFormat(QStringLiteral("text/uri-list")));

    TRemoteDragData Data;
    ASSERT_TRUE(DecodeRemoteDrag(Mime.get(), Data));
    EXPECT_EQ(Data.Folder, "/pub");
    ASSERT_EQ(Data.Entries.size(), 2u);
    EXPECT_EQ(Data.Entries[0].Name, "sub");
    EXPECT_TRUE(Data.Entries[0].IsFolder);
    EXPECT_EQ(Data.Entries[1].Name, "c");
    EXPECT_FALSE(Data.Entries[1].IsFolder);

    // Damaged payloads and foreign data decode to nothing.
    QMimeData Damaged;
    Damaged.setData(QString::fromLatin1(RemoteDragMimeType), Mime->data(QString::fromLatin1(RemoteDragMimeType)).left(12));
    EXPECT_FALSE(DecodeRemoteDrag(&Damaged, Data));
    EXPECT_TRUE(Data.Entries.empty());
    QMimeData Files;
    Files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x"))});
    EXPECT_FALSE(DecodeRemoteDrag(&Files, Data));
}

TEST_F(ListViewTest, BeginDragFiresOnlyWithASelection)
{
    Listing({}, {{"a"}, {"b"}});
    int Fired = 0;
    View->OnBeginDrag = [&](QObject* Sender) {
        EXPECT_EQ(Sender, View.get());
        ++Fired;
    };
    View->resize(400, 300);
    View->show();
    QTreeView* Report = View->ReportView();
    const QPoint Start = Report->visualRect(Model().index(0, 0)).center();
    const auto Send = [&](QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        QMouseEvent Event(Type, At, Report->viewport()->mapToGlobal(At), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(Report->viewport(), &Event);
    };
    const auto Drag = [&](QPoint From) {
        Send(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, From + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, From + QPoint(0, 4 * QApplication::startDragDistance()), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, From, Qt::LeftButton, Qt::NoButton);
    };
    Drag(QPoint(Start.x(), Report->viewport()->height() - 2)); // below the rows: nothing to drag
    EXPECT_EQ(Fired, 0);
    Select({0});
    Drag(Start);
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(View->GetSelectedFiles(), Names{"a"});
}

TEST_F(ListViewTest, DroppedLocalFilesAreReportedWhenAccepted)
{
    int Fired = 0;
    View->OnFileDropped = [&](QObject*) { ++Fired; };
    const QString Long = QStringLiteral("/tmp/") + QString(300, QLatin1Char('x')); // not cut to 254
    const auto DropOn = [&](const QMimeData& Mime) {
        QWidget* Target = View->ReportView()->viewport();
        QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Enter);
        QDropEvent Drop(QPointF(5, 5), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Drop);
        return Enter.isAccepted() && Drop.isAccepted();
    };
    QMimeData Files;
    Files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl(QStringLiteral("https://example.invalid/x")), QUrl::fromLocalFile(Long)});

    EXPECT_FALSE(DropOn(Files)); // not accepting yet
    EXPECT_EQ(Fired, 0);

    View->SetAccept(true);
    EXPECT_TRUE(DropOn(Files));
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(View->DroppedFiles(), (QStringList{QStringLiteral("/tmp/a.txt"), Long}));

    // Remote entries dragged back onto the list are no local files.
    Listing({}, {{"r"}});
    Select({0});
    std::unique_ptr<QMimeData> Own(View->CreateDragData());
    Own->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/forged"))});
    EXPECT_FALSE(DropOn(*Own));
    EXPECT_EQ(Fired, 1);
}

TEST_F(ListViewTest, MasksPickFilesInMaskOrderOnceEach)
{
    View->SortType = stNone;
    View->SetFilter({"*.txt", "*.TXT", "a*"});
    Listing({{"dir.txt"}}, {{"b.txt"}, {"a.log"}, {"README.TXT"}, {"readme.txt"}, {"c.bin"}, {"a.txt"}});
    // Folders are never filtered; names differing only in case are two files.
    EXPECT_EQ(Rows(), (Names{"dir.txt", "b.txt", "readme.txt", "a.txt", "README.TXT", "a.log"}));
}

TEST_F(ListViewTest, AListingThatEndsDuringALoadIsShownAfterIt)
{
    // Masks make the load process pending messages; a listing that ends then
    // must not start a second load inside the first, and must not be lost.
    View->SetFilter({"*"});
    Fill(*Client.Directories, {{"oldDir"}});
    Fill(*Client.Files, {{"old1"}, {"old2"}});
    int Nested = 0;
    QTimer::singleShot(0, View.get(), [&] {
        ++Nested;
        Fill(*Client.Directories, {{"newDir"}});
        Fill(*Client.Files, {{"new"}});
        Client.Notify(nfListingDone);
    });
    View->LoadFromClient();
    EXPECT_EQ(Nested, 1);
    EXPECT_EQ(Rows(), (Names{"newDir", "new"})); // never the old folders with the new files
}

TEST_F(ListViewTest, ASortChangeResortsTheCopyUnlessTheListingChanged)
{
    Listing({}, {{"b", "1"}, {"a", "2"}});
    EXPECT_EQ(Rows(), (Names{"a", "b"}));
    // The client's lists change behind the view's back without a new
    // listing: a new sort order re-sorts the rows the view already holds.
    Fill(*Client.Files, {{"zz", "9"}});
    View->SortType = stSize;
    View->RefreshList();
    EXPECT_EQ(Rows(), (Names{"b", "a"}));
    // A replaced listing is counted by the client and copied again.
    ++Client.ListingSerial;
    View->RefreshList();
    EXPECT_EQ(Rows(), Names{"zz"});
}

TEST_F(ListViewTest, ClientBindingFollowsTheClient)
{
    // A client that already holds entries loads at once.
    TSkiff Other;
    Fill(*Other.Files, {{"x"}});
    View->SetClient(&Other);
    EXPECT_EQ(Rows(), Names{"x"});
    Listing({}, {{"from-first"}}); // the old client is no longer heard
    EXPECT_EQ(Rows(), Names{"x"});

    View->SetClient(nullptr);
    EXPECT_EQ(Model().rowCount(), 0);
    Fill(*Other.Files, {{"y"}});
    Other.Notify(nfListingDone);
    EXPECT_EQ(Model().rowCount(), 0);

    // A destroyed view has left the table: a later listing calls nothing.
    View->SetClient(&Client);
    View.reset();
    Listing({}, {{"after"}});
    EXPECT_EQ(Client.AddNotifyListener(nfListingDone, [](QObject*) {}), 1);
}

TEST(ListViewLifetime, ClientDestroyedFirstAndFullListenerTable)
{
    TSkiffListView View;
    {
        TSkiff Client;
        for (int Slot = 0; Slot < TSkiff::ListenerSlots; ++Slot)
            Client.AddNotifyListener(nfListingDone, [](QObject*) {});
        Fill(*Client.Files, {{"a"}});
        View.SetClient(&Client); // no slot left: loads once, hears nothing more
        EXPECT_EQ(View.Model()->rowCount(), 1);
    }
    EXPECT_EQ(View.Client(), nullptr);
    View.RefreshList();
    EXPECT_EQ(View.Model()->rowCount(), 1);
}

TEST_F(ListViewTest, EveryViewStylePaints)
{
    Listing({{"dir"}}, {{"a.txt", "1"}, {"b.png", "2048"}, {"noext"}});
    View->resize(500, 300);
    for (const TViewStyle Style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
        View->SetViewStyle(Style);
        EXPECT_EQ(View->ActiveView(), Style == vsReport ? static_cast<QAbstractItemView*>(View->ReportView())
                                                        : static_cast<QAbstractItemView*>(View->IconView()));
        EXPECT_FALSE(View->grab().isNull()) << int(Style);
        EXPECT_TRUE(View->ActiveView()->dragEnabled()) << "a style change keeps dragging on: " << int(Style);
        for (const bool Accept : {false, true}) {
            View->SetAccept(Accept);
            EXPECT_TRUE(View->ActiveView()->dragEnabled()) << "entries can be dragged out in style " << int(Style);
            EXPECT_EQ(View->ActiveView()->acceptDrops(), Accept) << int(Style);
        }
        View->SetAccept(false);
    }
    View->SetViewStyle(vsIcon);
    EXPECT_EQ(View->IconView()->viewMode(), QListView::IconMode);
    View->SetViewStyle(vsList);
    EXPECT_EQ(View->IconView()->viewMode(), QListView::ListMode);
    EXPECT_EQ(View->IconView()->flow(), QListView::TopToBottom);
}

// A listing as a Unix server writes it, of the files of a real server's root.
// The client cannot list yet, so the lines come from ls -l of the same files.
TEST_F(ListViewTest, ShowsARealUnixListing)
{
    std::string Why;
    auto Server = VsftpdServer::Start(&Why);
    LB_REQUIRE_SERVER(Server, Why);
    ASSERT_TRUE(Server->AddFile("big.iso", std::string(1025, 'x')));
    ASSERT_TRUE(Server->AddFile("Zeta.txt", ""));

    QProcess Ls;
    auto Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    Ls.setProcessEnvironment(Environment);
    Ls.start(QStringLiteral("/bin/ls"), {QStringLiteral("-l"), QString::fromStdString(Server->Root())});
    ASSERT_TRUE(Ls.waitForFinished(10000));
    const QList<QByteArray> Lines = Ls.readAllStandardOutput().split('\n');

    Fill(*Client.Directories, {});
    Fill(*Client.Files, {});
    TListParseState State;
    State.Reset();
    for (const QByteArray& Line : Lines) {
        TListEntry E;
        if (!ParseListLine(ftpstUNIX, Line.toStdString(), State, E))
            continue;
        auto& List = E.IsFolder ? *Client.Directories : *Client.Files;
        List.Add(E.Name, E.Attributes, E.Date, E.Size, E.Link, E.Owner, E.Group, "");
    }
    Client.Notify(nfListingDone);

    EXPECT_EQ(Rows(), (Names{"pub", "upload", "big.iso", "hello.txt", "Zeta.txt"}));
    EXPECT_EQ(Cell(2, ffSize), QStringLiteral("2 KB"));
    EXPECT_EQ(Cell(4, ffSize), QStringLiteral("0 KB"));
    EXPECT_EQ(Cell(0, ffType), FolderTypeName());
    EXPECT_EQ(Cell(2, ffModified).size(), 16); // "yyyy-mm-dd hh:mm"
}

} // namespace
} // namespace lb::test
