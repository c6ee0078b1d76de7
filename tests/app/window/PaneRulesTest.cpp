// The pane commands' decisions that need no window: names, move targets,
// the delete questions, queue reordering, drag answers and what may be
// handed to the desktop's opener.
#include "app/window/PaneRules.h"

#include "platform/LocalPath.h"
#include "support/LocalByteNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lb {
namespace {

// Feeds the pane commands' decision functions with tables of inputs and expected answers. Names,
// move targets, drags and scrolling are judged from plain values, while the local delete question
// and the opener check look at real entries that the tests create in a temporary folder. Message
// texts are compared whole, so spaces, quotes and a closing carriage return count. In the text
// functions a flag picks the script: true gives Simplified Chinese, false Traditional. The tests
// share no state and can run in any order.
TEST(PaneRulesTest, NewNamesRefuseSeparatorsWildcardsDotsAndLineBreaks)
{
    // An empty name passes, so a caller that needs a name has to test for that itself. Dots are
    // refused only as the whole name: "." and ".." fail while ".hidden" and "a..b" pass. The NUL
    // is added as a QChar because a QString made from a plain literal would end there.
    const std::vector<std::pair<QString, bool>> cases = {
        {"report.txt", true},  {"", true},           {"中文 名称", true},   {".hidden", true},  {"a..b", true},
        {"a:b", false},        {"a/b", false},       {"a\\b", false},       {"a*b", false},     {"a?b", false},
        {"a\"b", false},       {"a<b", false},       {"a>b", false},        {"a|b", false},     {".", false},
        {"..", false},         {"a\rb", false},      {"a\nb", false},       {QString("a") + QChar(u'\0') + "b", false},
    };
    for (const auto& [name, allowed] : cases)
        EXPECT_EQ(FileNameAllowed(name), allowed) << name.toStdString();
    EXPECT_EQ(BadFileNameText(true), QString::fromUtf8("   文件名称不能包含 \\ / : * ? \" < > | 字符\r"));
    EXPECT_EQ(BadFileNameText(false), QString::fromUtf8("   文件名稱不能包含 \\ / : * ? \" < > | 字符\r"));
}

TEST(PaneRulesTest, MoveTargetsArePathsWithoutWildcardsOrColons)
{
    // Unlike a new name, a target may hold slashes and "..", since it is a path. Line breaks are
    // refused because FTP commands end at one: the rest of the last target would be read as a
    // command of its own.
    const std::vector<std::pair<QString, bool>> cases = {
        {"/pub/archive", true}, {"../up", true}, {"sub/dir/", true}, {"/a:b", false}, {"x*", false},
        {"a\"b", false},        {"a<b", false},  {"a|b", false},     {"a?", false},   {"/a\r\nDELE x", false},
    };
    for (const auto& [target, allowed] : cases)
        EXPECT_EQ(MoveTargetAllowed(target), allowed) << target.toStdString();
}

TEST(PaneRulesTest, RemoteDeleteQuestionNamesOneEntryOrCountsSeveral)
{
    // Folders are the first list, files the second. A single entry is quoted with the word for its
    // kind.
    EXPECT_EQ(RemoteDeleteQuestion({"docs"}, {}, true, TNameEncoding::Utf8), QString::fromUtf8("   您是否确定要删除“docs”目录？"));
    // Markup in a name comes back unescaped, as part of the name.
    EXPECT_EQ(RemoteDeleteQuestion({}, {"<b>x</b>"}, true, TNameEncoding::Utf8), QString::fromUtf8("   您是否确定要删除“<b>x</b>”文件？"));
    // With several entries no name appears, only the sum of both lists: 1 + 2 = 3.
    EXPECT_EQ(RemoteDeleteQuestion({"a"}, {"b", "c"}, false, TNameEncoding::Utf8), QString::fromUtf8("   您是否確定要刪除 3 個選定的文件或目錄？"));
    // A name holding a placeholder stays as it is.
    EXPECT_EQ(RemoteDeleteQuestion({}, {"%1%2"}, true, TNameEncoding::Utf8), QString::fromUtf8("   您是否确定要删除“%1%2”文件？"));
    // 目录 in GBK is also UTF-8; a GBK server means the Chinese name.
    EXPECT_EQ(RemoteDeleteQuestion({"\xC4\xBF\xC2\xBC"}, {}, true, TNameEncoding::Gb18030),
              QString::fromUtf8("   您是否确定要删除“目录”目录？"));
}

TEST(PaneRulesTest, LocalDeleteQuestionByWhatThePathIs)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    const QString file = dir.filePath("file.txt");
    const QString dangling = dir.filePath("dangling");
    const QString fifo = dir.filePath("fifo");
    const QString folderLink = dir.filePath("folderlink");
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // QFile::link takes the target first. Nothing named "missing" is created, so the link leads
    // nowhere.
    ASSERT_TRUE(QFile::link(dir.filePath("missing"), dangling));
    ASSERT_TRUE(QFile::link(folder, folderLink));
    // A FIFO is neither folder nor regular file. Opening one to read would block until a writer
    // came, so the question has to be found without reading the entry.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        QStringList Paths;
        bool ToTrash;
        const char* Expected;
    };
    // One path is quoted by its last component, not in full. The link to a folder is worded as a
    // file, while the dangling link falls back to a count of 1. ToTrash changes the wording around
    // that choice, not the choice itself.
    const std::vector<Case> cases = {
        {{folder}, true, "   您是否确定要发送“folder”目录到回收站？"},
        {{folder}, false, "   您是否确定要删除“folder”目录？"},
        {{file}, true, "   您是否确定要发送“file.txt”文件到回收站？"},
        {{file}, false, "   您是否确定要删除“file.txt”文件？"},
        // Neither folder nor file: still asked, by the count.
        {{dangling}, true, "   您是否确定要发送 1 个选定的文件或目录到回收站？"},
        {{fifo}, false, "   您是否确定要删除 1 个选定的文件或目录？"},
        // A link is named as a link, not as the folder it points to.
        {{folderLink}, false, "   您是否确定要删除“folderlink”文件？"},
        {{folder, file, fifo}, true, "   您是否确定要发送 3 个选定的文件或目录到回收站？"},
        {{folder, file, fifo}, false, "   您是否确定要删除 3 个选定的文件或目录？"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalDeleteQuestion(c.Paths, c.ToTrash, true), QString::fromUtf8(c.Expected)) << c.Paths.join(',').toStdString();
    EXPECT_EQ(LocalDeleteQuestion({folder}, false, false), QString::fromUtf8("   您是否確定要刪除“folder”目錄？"));
}

TEST(PaneRulesTest, FolderExistsTextsEndWithACarriageReturn)
{
    EXPECT_EQ(RemoteFolderExistsText("x", true), QString::fromUtf8("   远程文件夹“x”已经存在，创建文件夹失败！\r"));
    EXPECT_EQ(LocalFolderExistsText("x", false), QString::fromUtf8("   本地文件夾“x”已經存在，創建文件夾失敗！\r"));
}

TEST(PaneRulesTest, QueueDragLandsOnTheTargetAndScrollsNearTheEdges)
{
    // The result is the second argument in both directions: from 0 to 2 gives 2, with no shift for
    // the row taken out above it.
    EXPECT_EQ(QueueDropIndex(0, 2), 2);
    EXPECT_EQ(QueueDropIndex(2, 0), 0);
    EXPECT_EQ(QueueDropIndex(1, 1), 1);
    // At height 100 the list scrolls up for y below 15 and down for y above 85; 15 and 85
    // themselves stay still.
    const std::vector<std::tuple<int, int, int>> scroll = {{0, 100, -1}, {14, 100, -1}, {15, 100, 0}, {85, 100, 0},
                                                           {86, 100, 1}, {84, 100, 0},  {50, 100, 0}};
    for (const auto& [y, height, step] : scroll)
        EXPECT_EQ(QueueAutoScrollStep(y, height), step) << y;
}

TEST(PaneRulesTest, DragOverTheRemoteList)
{
    struct Case {
        TDropRow Row;
        bool Selected;
        bool Own;
        TDropEffect Effect;
        bool Highlight;
    };
    // Without Own each kind of row accepts a copy, and only a folder is highlighted. With Own only
    // a folder that is not selected accepts, as a move. Selected therefore matters only together
    // with Own.
    const std::vector<Case> cases = {
        {TDropRow::Folder, false, false, TDropEffect::Copy, true},
        {TDropRow::Folder, true, false, TDropEffect::Copy, true},
        {TDropRow::File, false, false, TDropEffect::Copy, false},
        {TDropRow::None, false, false, TDropEffect::Copy, false},
        {TDropRow::Folder, false, true, TDropEffect::Move, true},
        {TDropRow::Folder, true, true, TDropEffect::None, false},
        {TDropRow::File, false, true, TDropEffect::None, false},
        {TDropRow::None, false, true, TDropEffect::None, false},
    };
    for (const Case& c : cases) {
        const TRemoteDragOver over = RemoteDragOverAt(c.Row, c.Selected, c.Own);
        EXPECT_EQ(over.Effect, c.Effect) << int(c.Row) << c.Selected << c.Own;
        EXPECT_EQ(over.Highlight, c.Highlight) << int(c.Row) << c.Selected << c.Own;
    }
    // The later time comes first: a difference of 255 is not yet due, 256 is.
    EXPECT_FALSE(DragScrollDue(1255, 1000));
    EXPECT_TRUE(DragScrollDue(1256, 1000));
}

TEST(PaneRulesTest, OnlyDocumentsGoToTheOpener)
{
    QTemporaryDir dir;
    // Creates the file while the table is being built and returns its full path. The QFile closes
    // on return, so the bytes are on disk before the check reads them. EXPECT is used because
    // ASSERT can't stand in a lambda that returns a value.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // A real program from the system supplies the bytes for the two "tool" files, so the test
    // needs /bin/true to be readable.
    QFile program(QStringLiteral("/bin/true"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray elf = program.readAll();
    // Name and content can each refuse a file: run.sh holds harmless text, notes2.txt and tool.pdf
    // have harmless names. QFile creates files without the execute bit, so no refusal here can
    // rest on permissions.
    const std::vector<std::pair<QString, bool>> cases = {
        {write("notes.txt", "plain words\n"), true},
        {write("page.html", "<html><body>x</body></html>"), true},
        {write("picture.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")), true},
        {write("run.sh", "echo hi\n"), false},
        {write("install", "#!/bin/sh\nrm -rf ~\n"), false},
        {write("notes2.txt", "#!/bin/sh\necho disguised\n"), false},
        {write("launcher.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n"), false},
        {write("tool", elf), false},
        {write("tool.pdf", elf), false},
        {write("script.py", "print(1)\n"), false},
    };
    for (const auto& [path, openable] : cases)
        EXPECT_EQ(OpenableDocument(path), openable) << path.toStdString();
}

// A name that is not UTF-8 is checked by its own content, never by that of
// the file its converted name would be (the U+FFFD twin beside it).
TEST(PaneRulesTest, AScriptWhoseNameIsNotUtf8IsCheckedByItsOwnContent)
{
    QTemporaryDir dir;
    // Kept as bytes because the names added below are not all valid UTF-8.
    const QByteArray folder = QFile::encodeName(dir.path());
    // Each of the two stray bytes in the other name would convert to one U+FFFD, which gives
    // exactly this name.
    ASSERT_TRUE(test::WriteBytesFile(folder + "/\xEF\xBF\xBD\xEF\xBF\xBD.txt", "plain words\n"));
    ASSERT_TRUE(test::WriteBytesFile(folder + "/\xD6\xD0.txt", "#!/bin/sh\nrm -rf ~\n"));
    // Were the path resolved to the twin, its plain words would make this true.
    EXPECT_FALSE(OpenableDocument(LocalPathText(folder + "/\xD6\xD0.txt")));
    EXPECT_TRUE(OpenableDocument(LocalPathText(folder + "/\xEF\xBF\xBD\xEF\xBF\xBD.txt")));
    // Removed by its bytes before QTemporaryDir cleans up, since a cleanup through QString names
    // could miss this entry and leave the folder behind.
    test::RemoveBytesTree(folder + "/\xD6\xD0.txt");
}

} // namespace
} // namespace lb
