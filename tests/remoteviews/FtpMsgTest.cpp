// The protocol log: what the client's reports become (exact stored lines in
// each language), message splitting, the emptying rule and the hard line
// limit, the logging switch, copying, credential masking, listener
// registration and long-line hints.
#include "remoteviews/FtpMsg.h"

#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QToolTip>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lb::test {
namespace {

// The mark that ends each field of a stored line. It takes three bytes in UTF-8, so it is kept as
// a string and joined as one; a single char could not hold it.
const std::string Sep = "『";

// Puts the separator after all three fields, the text included: Stored("clBlue", "0", "A") gives
// "clBlue『0『A『". The closing separator counts in the exact comparisons. Indent is a string and not
// a number so that a table row can hold the placeholder "{I}" until the log has measured its font.
std::string Stored(const std::string& Colour, const std::string& Indent, const std::string& Text)
{
    return Colour + Sep + Indent + Sep + Text + Sep;
}

// Copies the raw records, so one comparison covers count, order, colour, indent and text. As a
// copy it also serves as a snapshot: the copying test takes one beforehand and compares it with
// the log afterwards.
std::vector<std::string> StoredLines(const TSkiffMessenger& Log)
{
    std::vector<std::string> Lines;
    for (int i = 0; i < Log.Count(); ++i)
        Lines.push_back(Log.StoredLine(i));
    return Lines;
}

// Joins the raw stored lines and not the shown ones. GetLineText stops at a separator inside the
// text, so a search over shown lines could miss something the log still holds.
std::string AllText(const TSkiffMessenger& Log)
{
    std::string Text;
    for (int i = 0; i < Log.Count(); ++i)
        Text += Log.StoredLine(i) + "\n";
    return Text;
}

// A text of Lines reply lines, each ended by CR LF.
std::string ManyLines(int Lines, const std::string& Stem = "line ")
{
    std::string Text;
    for (int i = 0; i < Lines; ++i)
        Text += Stem + std::to_string(i) + "\r\n";
    return Text;
}

// sendEvent delivers before it returns and does not take ownership, so the event can live on the
// stack and the caller can check the clipboard at once. The log needs neither focus nor a visible
// window for this.
void PressControl(TSkiffMessenger& Log, Qt::Key Key)
{
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::ControlModifier);
    QApplication::sendEvent(&Log, &Press);
}

// Members are destroyed in reverse order, so Log goes before Client and gives its listener slots
// back to a client that still exists. Log sits behind a pointer because the report table replaces
// it with a new one for each row.
struct FtpMsgLog : ::testing::Test {
    TSkiff Client;
    std::unique_ptr<TSkiffMessenger> Log = std::make_unique<TSkiffMessenger>();

    // Registers the log as a listener before the test body runs. Without this, Info and Error
    // would report to a client nobody listens to.
    void SetUp() override { Log->SetClient(&Client); }

    // Takes the path of a real report, from client to listener to log, where AddMessage would skip
    // the listener and the show events. The plain int lets table rows name a code by its number.
    void Info(int Code, const std::string& Text) { Client.ReportInfo(FtpInfo(Code), Text); }
    void Error(int Code, const std::string& Text)
    {
        // ReportError is given the code alone, so the text has to be in ErrorText before the call.
        // An empty text is a case of its own: the row "error without text" expects no line.
        Client.ErrorText = Text;
        Client.ReportError(FtpError(Code));
    }
};

// ---- What each report becomes ----

struct ReportCase {
    // One row of the report table: the state to set up, the reports to send and the complete list
    // of stored lines they must leave. An empty Expected means that the log must stay empty.
    const char* Name;
    TMessengerLanguage Language;
    std::string Server;
    // Called once language and server are set. It gets the whole fixture, so a row can send
    // several reports and show how an earlier one affects a later one.
    std::function<void(FtpMsgLog&)> Drive;
    // "{I}" stands for the indent of continuation lines in this font.
    std::vector<std::string> Expected;
};

std::vector<ReportCase> ReportCases()
{
    // Code and Text are captured by value because the returned function runs long after InfoOf has
    // returned and its parameters are gone.
    auto InfoOf = [](int Code, std::string Text) {
        return [Code, Text](FtpMsgLog& F) { F.Info(Code, Text); };
    };
    auto ErrorOf = [](int Code, std::string Text) {
        return [Code, Text](FtpMsgLog& F) { F.Error(Code, Text); };
    };
    const std::string Host = "ftp.example.org";
    const std::string Ip = "192.0.2.7";
    return {
        {"command", MLChina, "", InfoOf(4, "CWD /pub"), {Stored("clGreen", "0", "【命令】进入 /pub 目录")}},
        {"command traditional", MLChinaGB, "", InfoOf(4, "RETR a.txt"), {Stored("clGreen", "0", "【命令】獲取 a.txt 文件")}},
        {"command english", MLEnglish, "", InfoOf(4, "CWD /pub"), {Stored("clGreen", "0", "COMMAND:>   CWD /pub")}},
        {"password command", MLChina, "", InfoOf(4, "PASS secret"), {Stored("clGreen", "0", "【命令】密码(不显示)")}},
        {"reply two lines", MLChina, "", InfoOf(3, "220-Hello\r\n220 Ready\r\n "),
         {Stored("clBlack", "0", "【回复】220-Hello"), Stored("clBlack", "{I}", "220 Ready")}},
        {"reply whole line", MLChinaGB, "", InfoOf(3, "530 Login incorrect.\r\n "),
         {Stored("clBlack", "0", "【回複】530 登錄不成功")}},
        {"reply english", MLEnglish, "", InfoOf(3, "530 Login incorrect.\r\n "),
         {Stored("clBlack", "0", "            530 Login incorrect.")}},
        {"reply english continued", MLEnglish, "", InfoOf(3, "211-Features\r\n MDTM\r\n211 End\r\n "),
         {Stored("clBlack", "0", "            211-Features"), Stored("clBlack", "{I}", " MDTM"),
          Stored("clBlack", "{I}", "211 End")}},
        {"connecting, server only", MLChina, Host, InfoOf(0, ""), {Stored("clBlue", "0", "【状态】连接到 " + Host)}},
        {"connected, server and address", MLChina, Host, InfoOf(0, Ip),
         {Stored("clBlue", "0", "【状态】连接到 " + Host + "(IP: " + Ip + ") 等待欢迎消息")}},
        {"connected traditional", MLChinaGB, Host, InfoOf(0, Ip),
         {Stored("clBlue", "0", "【狀態】連接到 " + Host + "(IP: " + Ip + ") 等待歡迎消息")}},
        {"connected english", MLEnglish, Host, InfoOf(0, Ip),
         {Stored("clBlue", "0", "STATUS:>    Connected to " + Host + "(IP: " + Ip + ") waiting for welcome message")}},
        {"connected, server is the address", MLChina, Ip, InfoOf(0, Ip),
         {Stored("clBlue", "0", "【状态】连接到 " + Ip + " 等待欢迎消息")}},
        {"connected, no server", MLChina, "", InfoOf(0, Ip), {Stored("clBlue", "0", "【状态】连接到 " + Ip + " 等待欢迎消息")}},
        {"connecting, nothing known", MLChina, "", InfoOf(0, ""),
         {Stored("clBlue", "0", "【状态】连接到 specified server 等待欢迎消息")}},
        {"connect then two disconnects", MLChina, Host,
         [](FtpMsgLog& F) {
             // The opening disconnect adds nothing since no connection has been shown yet. The
             // connect adds a line, the next disconnect adds one, and the last is dropped because
             // the log is already disconnected. Four reports therefore leave two lines.
             F.Info(1, "");
             F.Info(0, "");
             F.Info(1, "");
             F.Info(1, "");
         },
         {Stored("clBlue", "0", "【状态】连接到 ftp.example.org"), Stored("clBlue", "0", "【状态】断开连接")}},
        {"login", MLChina, "", InfoOf(12, "Logged in"), {Stored("clBlue", "0", "【状态】登录成功")}},
        {"login english", MLEnglish, "", InfoOf(12, ""), {Stored("clBlue", "0", "STATUS:>    Login successful")}},
        {"retry", MLChinaGB, "", InfoOf(17, "15 Retrying..."), {Stored("clBlue", "0", "【狀態】重新連接")}},
        {"resume supported", MLChina, "", InfoOf(6, "This site can resume broken downloads/uploads"),
         {Stored("clBlue", "0", "【状态】此站点支持断点下载/上传")}},
        {"resume refused, default text", MLChina, "", InfoOf(16, ""), {Stored("clBlue", "0", "【状态】此站点不支持断点下载/上传")}},
        {"nothing to do", MLChina, "", InfoOf(19, "I am afraid I have nothing to do"),
         {Stored("clBlue", "0", "【状态】远程文件和本地文件大小一样,跳过")}},
        {"debug", MLChinaGB, "", InfoOf(7, "Connection Refused"), {Stored("clRed", "0", "【調試】連接拒絕")}},
        {"silent infos", MLChina, "",
         [](FtpMsgLog& F) {
             // These codes carry a text and still must not add a line. All of them go to one log,
             // so a single line from any code makes the row fail.
             for (int Code : {2, 5, 8, 10, 11, 13, 14, 15, 18, 20, 27, 28, 30})
                 F.Info(Code, "text");
         },
         {}},
        {"error", MLChina, "", ErrorOf(29, "Access denied or file not found"), {Stored("clRed", "0", "【错误】访问失败或找不到文件")}},
        {"error traditional", MLChinaGB, "", ErrorOf(29, "Access denied or file not found"),
         {Stored("clRed", "0", "【錯誤】訪問失敗或找不到文件")}},
        {"error english", MLEnglish, "", ErrorOf(28, "Failed to resume uploading file"),
         {Stored("clRed", "0", "ERROR:>     Failed to resume uploading file")}},
        {"winsock error keeps its number", MLChina, "",
         ErrorOf(3, "Unexpected internal error in component (WinSock Error Code: 10022)"),
         {Stored("clRed", "0", "【错误】未知错误(错误码: 10022)")}},
        {"error without text", MLChina, "", ErrorOf(12, ""), {}},
    };
}

TEST_F(FtpMsgLog, EachReportBecomesExactStoredLines)
{
    // The rows share one client, so everything a row depends on is set again here before its
    // reports are sent.
    for (const ReportCase& Case : ReportCases()) {
        SCOPED_TRACE(Case.Name);
        // A new log rather than Clear, because the log also remembers whether a connection was
        // shown. Left over from an earlier row, that state would change what a disconnect adds.
        Log = std::make_unique<TSkiffMessenger>();
        // The slots must be emptied before SetClient. Done afterwards, this would wipe the new
        // log's own registration and the rows would see no lines at all.
        Client.InfoListeners = {};
        Client.ErrorListeners = {};
        Log->SetClient(&Client);
        Log->Language = Case.Language;
        Client.Server = Case.Server;
        // IndentWidth is read only after the reports are in, because the log measures it for the
        // language of the messages it has handled.
        Case.Drive(*this);
        std::vector<std::string> Expected;
        for (std::string Line : Case.Expected) {
            // The 3 is the length of "{I}". Replacing the first occurrence is enough, as a stored
            // line has a single indent field. Line is a copy because the table row is const.
            if (const auto Pos = Line.find("{I}"); Pos != std::string::npos)
                Line.replace(Pos, 3, std::to_string(Log->IndentWidth));
            Expected.push_back(Line);
        }
        EXPECT_EQ(StoredLines(*Log), Expected);
    }
}

TEST_F(FtpMsgLog, ModelGivesColourAndIndentToThePainter)
{
    // Four messages make five rows: the reply splits in two, and its second row repeats the colour
    // of the first but carries an indent.
    Log->AddMessage("220-Hello\r\n220 Ready\r\n", mkReply);
    Log->AddMessage("CWD /pub", mkCommand);
    Log->AddMessage("Network down\r\n", mkError);
    Log->AddMessage("Disconnected\r\n", mkStatus);
    ASSERT_EQ(Log->Count(), 5);
    // The green of commands has 0x80 in its green channel. Qt::green is the full 0xFF, so it would
    // not compare equal here.
    const QColor Expected[] = {Qt::black, Qt::black, QColor(0, 0x80, 0), QColor(0xFF, 0, 0), QColor(0, 0, 0xFF)};
    for (int Row = 0; Row < 5; ++Row)
        EXPECT_EQ(Log->model()->index(Row, 0).data(Qt::ForegroundRole).value<QColor>(), Expected[Row]) << Row;
    // Guards the next check. A role the model does not serve reads as 0 through toInt, so with a
    // zero indent the comparison would pass without proving anything.
    EXPECT_GT(Log->IndentWidth, 0);
    EXPECT_EQ(Log->model()->index(1, 0).data(Qt::UserRole + 1).toInt(), Log->IndentWidth);
    EXPECT_EQ(Log->model()->index(1, 0).data(Qt::DisplayRole).toString(), QStringLiteral("220 Ready"));
}

// ---- Messages added directly ----

struct MessageCase {
    // One row for AddMessage. Expected holds the raw records and Shown what GetLineText makes of
    // them; the two differ when the text itself contains the separator.
    const char* Name;
    TMessengerLanguage Language;
    // A plain byte and not an enum, so that a row can pass a kind the log does not know. Kind 9
    // must come out black and without a prefix, as mkPlain does.
    uint8_t Kind;
    std::string Text;
    std::vector<std::string> Expected; // stored lines, "{I}" as above
    std::vector<std::string> Shown;    // GetLineText of each
};

// A text with no CR LF is one line. Once it has an ended part, a tail without CR LF is dropped:
// "A\r\nB" stores only A. That is why replies sent through Info can end in "\r\n " without leaving
// a blank line. Blank parts are skipped, the first stored line takes the prefix, and later ones
// take the indent instead.
TEST_F(FtpMsgLog, MessagesSplitTrimAndPrefixExactly)
{
    const std::vector<MessageCase> Cases = {
        {"empty", MLChina, mkStatus, "", {}, {}},
        {"blanks and controls", MLChina, mkStatus, " \t\r\n\x01 ", {}, {}},
        {"text before an unended part", MLChina, mkStatus, "A\r\nB", {Stored("clBlue", "0", "【状态】A")}, {"【状态】A"}},
        {"two ended parts", MLChina, mkStatus, "A\r\nB\r\n",
         {Stored("clBlue", "0", "【状态】A"), Stored("clBlue", "{I}", "B")}, {"【状态】A", "B"}},
        {"blank parts skipped", MLChina, mkStatus, "A\r\n\r\n  \r\nB\r\n",
         {Stored("clBlue", "0", "【状态】A"), Stored("clBlue", "{I}", "B")}, {"【状态】A", "B"}},
        {"plain line has no prefix", MLChina, mkPlain, "Transfer complete", {Stored("clBlack", "0", "传输成功")}, {"传输成功"}},
        {"unknown kind is plain", MLChina, 9, "hello", {Stored("clBlack", "0", "hello")}, {"hello"}},
        {"traditional status", MLChinaGB, mkStatus, "Disconnected\r\n", {Stored("clBlue", "0", "【狀態】斷開連接")}, {"【狀態】斷開連接"}},
        {"english debug", MLEnglish, mkDebug, "x", {Stored("clRed", "0", "DEBUG:>     x")}, {"DEBUG:>     x"}},
        {"english command not translated", MLEnglish, mkCommand, "CDUP", {Stored("clGreen", "0", "COMMAND:>   CDUP")},
         {"COMMAND:>   CDUP"}},
        {"separator cuts the shown text", MLEnglish, mkStatus, "a『b\r\n",
         {Stored("clBlue", "0", "STATUS:>    a『b")}, {"STATUS:>    a"}},
    };
    for (const MessageCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // One log serves all rows, so it is emptied first; otherwise StoredLines would return the
        // lines of earlier rows too.
        Log->Clear();
        Log->Language = Case.Language;
        Log->AddMessage(Case.Text, Case.Kind);
        std::vector<std::string> Expected;
        for (std::string Line : Case.Expected) {
            if (const auto Pos = Line.find("{I}"); Pos != std::string::npos)
                Line.replace(Pos, 3, std::to_string(Log->IndentWidth));
            Expected.push_back(Line);
        }
        EXPECT_EQ(StoredLines(*Log), Expected);
        std::vector<std::string> Shown;
        // Read through GetLineText to show the cut at a separator: the text "a『b" is stored whole,
        // but its line shows only up to "a".
        for (int i = 0; i < Log->Count(); ++i)
            Shown.push_back(Log->GetLineText(i));
        EXPECT_EQ(Shown, Case.Shown);
    }
}

TEST_F(FtpMsgLog, ContinuationIndentFollowsTheLanguage)
{
    // Each message gives two rows, so the Chinese lines are rows 0 and 1 and the English ones rows
    // 2 and 3. The indent of interest is on rows 1 and 3, the continuation lines.
    Log->AddMessage("A\r\nB\r\n", mkReply);
    const int Chinese = Log->IndentWidth;
    // The expected width is measured with the log's own font, so the test holds on a machine with
    // different fonts.
    EXPECT_EQ(Chinese, Log->fontMetrics().horizontalAdvance(QStringLiteral("【回复】")));
    Log->Language = MLEnglish;
    Log->AddMessage("A\r\nB\r\n", mkReply);
    // The English reply prefix is twelve blanks, as wide in characters as "COMMAND:>   ", so the
    // indent is the width of those blanks.
    EXPECT_EQ(Log->IndentWidth, Log->fontMetrics().horizontalAdvance(QString(12, QLatin1Char(' '))));
    EXPECT_EQ(SplitStoredLine(Log->StoredLine(3)).Indent, Log->IndentWidth);
    // The indent is written into a line when it is stored. A later change of language moves
    // IndentWidth but leaves the older lines as they were.
    EXPECT_EQ(SplitStoredLine(Log->StoredLine(1)).Indent, Chinese);
}

// A server's reply or a command naming a GBK entry shows as its text; UTF-8
// stays UTF-8 and the translated replies are unchanged. On a connection
// known to speak GBK, server text that is GBK and also well-formed UTF-8
// reads as GBK, while the program's own lines stay the UTF-8 they are.
TEST_F(FtpMsgLog, ServerTextShowsAsItsTextWhateverItsEncoding)
{
    // Encoding is what the client must have settled on before the text arrives. Kind matters as
    // well: replies and commands follow that encoding, while a status line is read as the UTF-8
    // the program writes.
    struct Case {
        const char* Name;
        TNameEncoding Encoding;
        std::string Text;
        uint8_t Kind;
        std::vector<std::string> Shown;
    };
    const TNameEncoding Utf8 = TNameEncoding::Utf8;
    const TNameEncoding Gbk = TNameEncoding::Gb18030;
    // The hard rows are readable both ways. The bytes C4 BF C2 BC form two valid two-byte UTF-8
    // characters and also the GBK text 目录, so the bytes alone cannot decide and the connection's
    // encoding has to.
    const std::vector<Case> Cases = {
        {"GBK welcome", Utf8, "220-\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\r\n220 ok\r\n", mkReply, {"【回复】220-欢迎光临", "220 ok"}},
        {"UTF-8 welcome", Utf8, "220 \xE6\xAC\xA2\xE8\xBF\x8E\r\n", mkReply, {"【回复】220 欢迎"}},
        {"GBK name in a command", Utf8, "RETR /\xD6\xD0\xCE\xC4.txt", mkCommand, {"【命令】获取 /中文.txt 文件"}},
        {"Latin-1 name in a command", Utf8, "DELE caf\xE9.txt", mkCommand, {"【命令】删除 café.txt 文件"}},
        {"GBK that is also UTF-8, GBK server", Gbk, "CWD /\xC4\xBF\xC2\xBC", mkCommand, {"【命令】进入 /目录 目录"}},
        {"GBK that is also UTF-8 in a reply", Gbk, "250 \xCD\xA8\xD6\xAA\r\n", mkReply, {"【回复】250 通知"}},
        {"the program's own line, GBK server", Gbk, "\xE4\xB8\x8B\xE8\xBD\xBD\xE5\xAE\x8C\xE6\x88\x90\r\n", mkStatus,
         {"【状态】下载完成"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The current folder's listing tells the encoding.
        Client.Files->Clear();
        // The name cannot be UTF-8: D6 announces a two-byte character, but D0 is not a
        // continuation byte. One such name is enough to settle on Gb18030, while the empty listing
        // of the other rows gives Utf8.
        if (C.Encoding == Gbk)
            Client.Files->Add("\xD6\xD0\xCE\xC4.txt", "", "", "", "", "", "", ""); // 中文.txt
        SettleNameEncoding(Client);
        // Stops the test at once if the setup failed, because the shown text would then be judged
        // against the wrong encoding.
        ASSERT_EQ(Client.NameEncoding, C.Encoding);
        Log->Clear();
        Log->Language = MLChina;
        Log->AddMessage(C.Text, C.Kind);
        std::vector<std::string> Shown;
        for (int i = 0; i < Log->Count(); ++i)
            Shown.push_back(Log->GetLineText(i));
        EXPECT_EQ(Shown, C.Shown);
    }
}

TEST_F(FtpMsgLog, LineTextOutsideTheListIsEmpty)
{
    // With one line stored, index 1 is the first past the end and -1 the last before the start.
    // Both must give an empty text and not read outside the list.
    Log->AddMessage("x", mkPlain);
    EXPECT_EQ(Log->GetLineText(0), "x");
    EXPECT_EQ(Log->GetLineText(-1), "");
    EXPECT_EQ(Log->GetLineText(1), "");
}

TEST_F(FtpMsgLog, OnlyTheClassicStyleShowsLines)
{
    // Under these styles both ways in are tried, direct messages and client reports, and none may
    // leave a line.
    for (TMessengerStyle Style : {msgSkiff, msgSkiffTime}) {
        Log->SetStyle(Style);
        Log->AddMessage("x", mkStatus);
        Info(4, "CWD /");
        Error(29, "Access denied or file not found");
        EXPECT_EQ(Log->Count(), 0);
    }
    Log->SetStyle(msgClassic);
    Log->AddMessage("x", mkStatus);
    // The count is 1 and no more: lines refused under the other styles are dropped, not kept back
    // until the classic style returns.
    EXPECT_EQ(Log->Count(), 1);
}

TEST_F(FtpMsgLog, ShowEventsVetoLines)
{
    // Collects codes from both events in the order asked. Error codes are raised by 100 so that
    // the two kinds cannot be confused in one list; error 29 appears as 129.
    std::vector<int> Asked;
    // Asked is captured by reference while the log belongs to the fixture and outlives this body,
    // so nothing may be reported after the test has ended.
    Log->OnMessageShow = [&](QObject* Sender, FtpInfo Code, bool& Show) {
        EXPECT_EQ(Sender, Log.get());
        Asked.push_back(Code);
        Show = Code != 4;
    };
    Log->OnErrorShow = [&](QObject*, FtpError Code, bool& Show) {
        Asked.push_back(100 + Code);
        Show = false;
    };
    Info(4, "CWD /");
    Info(3, "250 ok\r\n ");
    Info(0, "192.0.2.1"); // vetoing nothing: the connection flag still moves
    Error(29, "Access denied or file not found");
    EXPECT_EQ(Asked, (std::vector<int>{4, 3, 0, 129}));
    // Three infos and one error were asked about. The command and the error were vetoed, which
    // leaves the reply and the connection line.
    ASSERT_EQ(Log->Count(), 2);
    EXPECT_EQ(Log->GetLineText(0), "【回复】250 ok");
    EXPECT_TRUE(Log->ConnectShown);
}

// ---- Size of the log ----

TEST_F(FtpMsgLog, CommandEmptiesTheLogOnlyAboveTwoThousandLines)
{
    // One line plus 1999 makes exactly 2000, the largest size at which a command must still leave
    // the log alone.
    Log->AddMessage("R0\r\n" + ManyLines(1999), mkReply);
    ASSERT_EQ(Log->Count(), 2000);
    Log->AddMessage("NOOP", mkCommand);
    EXPECT_EQ(Log->Count(), 2001) << "2000 lines are not more than 2000";
    Log->AddMessage("Transfer complete", mkReply);
    EXPECT_EQ(Log->Count(), 2002) << "replies never empty the log";
    // The size is looked at before the command is added. At 2000 lines NOOP was simply appended,
    // but now there are 2002, so the log is emptied and this command becomes its only line.
    Log->AddMessage("CWD /pub", mkCommand);
    ASSERT_EQ(Log->Count(), 1);
    EXPECT_EQ(Log->GetLineText(0), "【命令】进入 /pub 目录");
}

TEST_F(FtpMsgLog, EmptyingAlsoHappensInEnglishAndWithinOneMessage)
{
    Log->Language = MLEnglish;
    // One line plus 2000 makes 2001, the smallest size that a command empties.
    Log->AddMessage("R0\r\n" + ManyLines(2000), mkReply);
    ASSERT_EQ(Log->Count(), 2001);
    // A multi-line command: its first line empties the log, the rest follow.
    Log->AddMessage("USER a\r\nPASS b\r\n", mkCommand);
    // The first line empties the log and leaves itself, and the second finds a log of one line and
    // is appended. Both lines of the command therefore survive.
    ASSERT_EQ(Log->Count(), 2);
    EXPECT_EQ(Log->GetLineText(0), "COMMAND:>   USER a");
}

TEST_F(FtpMsgLog, HugeReplyKeepsTheHardLimitAndItsNewestLines)
{
    // The leading "R" takes the reply prefix, so the numbered lines are stored bare and can be
    // compared directly. In all 100001 lines go in, far beyond the limit.
    Log->AddMessage("R\r\n" + ManyLines(100000), mkReply);
    ASSERT_EQ(Log->Count(), TSkiffMessenger::HardLineLimit);
    EXPECT_EQ(Log->GetLineText(Log->Count() - 1), "line 99999");
    // The newest line is number 99999, so with the limit's worth of lines kept the oldest is
    // 100000 minus the limit. The "R" line and the low numbers have been pushed out from the
    // front.
    EXPECT_EQ(Log->GetLineText(0), "line " + std::to_string(100000 - TSkiffMessenger::HardLineLimit));
    // Many replies without a command in between stay bounded too.
    for (int i = 0; i < 5; ++i)
        Info(3, ManyLines(1000, "more ") + " ");
    EXPECT_EQ(Log->Count(), TSkiffMessenger::HardLineLimit);
    EXPECT_EQ(Log->GetLineText(Log->Count() - 1), "more 999");
    // Trimming to the hard limit does not replace the emptying rule: a command arriving in a full
    // log still clears it and stands alone.
    Info(4, "NOOP");
    EXPECT_EQ(Log->Count(), 1);
}

TEST_F(FtpMsgLog, LoggingOffStoresNothingButStillScrolls)
{
    // The scroll bar gets a useful range only when the widget has a size, is shown and has handled
    // its events, hence these steps before any check of its value.
    Log->resize(300, 200);
    Log->show();
    // Automatic scrolling is off while the log is filled so that the view can be put at the top.
    // Any later movement then comes from the messages under test.
    Log->AutoScroll = false;
    Log->AddMessage(ManyLines(300), mkReply);
    QApplication::processEvents();
    Log->scrollToTop();
    // With a range of zero, value and maximum would be equal from the start and the scroll check
    // below would pass without any scrolling.
    ASSERT_GT(Log->verticalScrollBar()->maximum(), 0);
    ASSERT_EQ(Log->verticalScrollBar()->value(), 0);

    Log->Logging = false;
    Log->AutoScroll = true;
    Info(4, "CWD /pub");
    Info(3, "250 ok\r\n ");
    Log->AddMessage("x", mkStatus);
    EXPECT_EQ(Log->Count(), 300);
    EXPECT_EQ(Log->verticalScrollBar()->value(), Log->verticalScrollBar()->maximum());

    Log->Logging = true;
    Log->AddMessage("x", mkStatus);
    // Only the new message is added, 300 plus 1. The three that came while logging was off are not
    // stored afterwards.
    EXPECT_EQ(Log->Count(), 301);
}

// ---- Copying ----

TEST_F(FtpMsgLog, CopyAndCutCopyTheSelectionAndLeaveTheLogAlone)
{
    // The third line holds a separator, so copying it must give "th", the text the log shows, and
    // not the stored record.
    Log->AddMessage("one", mkPlain);
    Log->AddMessage("two", mkPlain);
    Log->AddMessage("th『ree", mkPlain);
    const std::vector<std::string> Before = StoredLines(*Log);
    QClipboard* Clipboard = QGuiApplication::clipboard();

    // A known text on the clipboard makes a wrong write visible: if the log copied an empty
    // selection, "kept" would be gone.
    Clipboard->setText(QStringLiteral("kept"));
    PressControl(*Log, Qt::Key_C);
    Log->CopySelectedToClipboard();
    EXPECT_EQ(Clipboard->text(), QStringLiteral("kept")) << "no selection leaves the clipboard";

    auto* Selection = Log->selectionModel();
    // Row 2 is selected before row 0, yet the expected text is "one" and then "th". Copying
    // follows the order of the log, not the order of selection.
    Selection->select(Log->model()->index(2, 0), QItemSelectionModel::Select);
    Selection->select(Log->model()->index(0, 0), QItemSelectionModel::Select);
    for (Qt::Key Key : {Qt::Key_C, Qt::Key_X}) {
        // Reset for each key; otherwise the result of Ctrl+C would still be there and Ctrl+X would
        // pass without doing anything.
        Clipboard->setText(QStringLiteral("kept"));
        PressControl(*Log, Key);
        EXPECT_EQ(Clipboard->text(), QStringLiteral("one\r\nth\r\n")) << Key;
        EXPECT_EQ(StoredLines(*Log), Before) << Key;
    }
    // Rows 0 and 2 are still selected here, and the result holds "two" as well: copying everything
    // ignores the selection.
    Log->CopyAllToClipboard();
    EXPECT_EQ(Clipboard->text(), QStringLiteral("one\r\ntwo\r\nth\r\n"));
    EXPECT_EQ(StoredLines(*Log), Before);

    Clipboard->setText(QStringLiteral("kept"));
    Log->Clear();
    Log->CopyAllToClipboard();
    EXPECT_EQ(Clipboard->text(), QStringLiteral("kept")) << "an empty log leaves the clipboard";
}

// ---- Credentials ----

TEST_F(FtpMsgLog, CredentialsNeverShowInAnyLanguage)
{
    // Covers upper, lower and mixed case, a tab in place of the blank, and credentials that are
    // not on the first line of a message.
    const std::vector<std::pair<std::string, uint8_t>> Commands = {
        {"PASS hunter2", mkCommand}, {"pass hunter2", mkCommand},       {"ACCT hunter2", mkCommand},
        {"acct hunter2", mkCommand}, {"Pass\thunter2", mkCommand},
        {"USER a\r\nPASS hunter2\r\nACCT hunter2\r\n", mkCommand},
    };
    for (TMessengerLanguage Language : {MLChina, MLChinaGB, MLEnglish}) {
        SCOPED_TRACE(static_cast<int>(Language));
        Log->Clear();
        Log->Language = Language;
        for (const auto& [Text, Kind] : Commands) {
            // Each text goes in twice, once directly and once as a client report, so the mask has
            // to hold on both paths.
            Log->AddMessage(Text, Kind);
            Info(4, Text);
        }
        // Six texts sent two ways are twelve messages, each leaving at least one line. Without
        // this bound the search below would also pass on an empty log.
        EXPECT_GE(Log->Count(), 12);
        EXPECT_EQ(AllText(*Log).find("hunter2"), std::string::npos) << AllText(*Log);
        Log->CopyAllToClipboard();
        EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QStringLiteral("hunter2")));
    }
    Log->Language = MLEnglish;
    Log->Clear();
    Log->AddMessage("ACCT hunter2", mkCommand);
    EXPECT_EQ(Log->GetLineText(0), "COMMAND:>   ACCT (want to know) :-P");
    // The command word must match whole. A longer word that merely begins with PASS is shown as it
    // is.
    Log->AddMessage("PASSIVE is not a password", mkCommand);
    EXPECT_EQ(Log->GetLineText(1), "COMMAND:>   PASSIVE is not a password");
}

// ---- Listener registration ----

TEST(FtpMsgListeners, TakeFreeSlotsAndGiveThemBack)
{
    TSkiff Client;
    auto Dummy = [](QObject*, FtpInfo, const std::string&) {};
    auto DummyError = [](QObject*, FtpError, const std::string&) {};
    // Fills the first three places of both lists so that the next log gets the fourth and last
    // one.
    for (int i = 0; i < 3; ++i) {
        Client.AddInfoListener(Dummy);
        Client.AddErrorListener(DummyError);
    }
    TSkiffMessenger First;
    First.SetClient(&Client);
    // Slot numbers start at 1 while the arrays start at 0: slot 4 is InfoListeners[3], the entry
    // checked further down.
    EXPECT_EQ(First.InfoSlot, 4);
    EXPECT_EQ(First.ErrorSlot, 4);

    // A fifth listener is refused: that log stays silent and still works.
    auto Fifth = std::make_unique<TSkiffMessenger>();
    Fifth->SetClient(&Client);
    // -1 means no slot is held. The log must remember this, since it has nothing to give back when
    // it is destroyed.
    EXPECT_EQ(Fifth->InfoSlot, -1);
    EXPECT_EQ(Fifth->ErrorSlot, -1);
    Client.ReportInfo(infoCommand, "NOOP");
    Client.ErrorText = "Network down";
    Client.ReportError(errNetworkDown);
    EXPECT_EQ(First.Count(), 2);
    EXPECT_EQ(Fifth->Count(), 0);
    // Dropping the refused log must not clear a slot that someone else holds.
    Fifth.reset();
    EXPECT_TRUE(Client.InfoListeners[3]);
    EXPECT_TRUE(Client.ErrorListeners[3]);

    // Setting the same client again changes nothing.
    First.SetClient(&Client);
    EXPECT_EQ(First.InfoSlot, 4);

    // Moving to another client frees the old slots.
    TSkiff Other;
    First.SetClient(&Other);
    EXPECT_FALSE(Client.InfoListeners[3]);
    EXPECT_FALSE(Client.ErrorListeners[3]);
    EXPECT_EQ(First.InfoSlot, 1);
    Client.ReportInfo(infoCommand, "NOOP");
    // The report to the old client no longer arrives, and the two lines already stored stay.
    // Changing clients does not empty the log.
    EXPECT_EQ(First.Count(), 2);
    Other.ReportInfo(infoCommand, "NOOP");
    EXPECT_EQ(First.Count(), 3);

    // Detaching frees the slot at once, without waiting for the log to be destroyed, and brings
    // the slot number back to -1.
    First.SetClient(nullptr);
    EXPECT_FALSE(Other.InfoListeners[0]);
    EXPECT_EQ(First.InfoSlot, -1);
    EXPECT_EQ(First.Client(), nullptr);
}

TEST(FtpMsgListeners, DestroyedLogLeavesNothingBehind)
{
    TSkiff Client;
    {
        TSkiffMessenger Log;
        Log.SetClient(&Client);
        // Proves that the slot was taken. If SetClient had done nothing, the checks for empty
        // slots after the scope would pass anyway.
        ASSERT_TRUE(Client.InfoListeners[0]);
    }
    EXPECT_FALSE(Client.InfoListeners[0]);
    EXPECT_FALSE(Client.ErrorListeners[0]);
    Client.ReportInfo(infoCommand, "NOOP"); // would reach a destroyed log otherwise
    Client.ReportError(errNetworkDown);
}

TEST(FtpMsgListeners, ClientDestroyedBeforeTheLog)
{
    auto Client = std::make_unique<TSkiff>();
    TSkiffMessenger Log;
    Log.SetClient(Client.get());
    Client->ReportInfo(infoCommand, "NOOP");
    Client.reset();
    // The log learns of the client's end without being told by the caller; Client() must read null
    // and not point to freed memory.
    EXPECT_EQ(Log.Client(), nullptr);
    TSkiff Next;
    Log.SetClient(&Next); // must not touch the destroyed client
    EXPECT_EQ(Log.InfoSlot, 1);
    Next.ReportInfo(infoCommand, "CDUP");
    // The line from the destroyed client is still there, and the one from the new client follows
    // it.
    ASSERT_EQ(Log.Count(), 2);
    EXPECT_EQ(Log.GetLineText(1), "【命令】返回到上一层目录");
}

TEST(FtpMsgListeners, ClientDestroyedBeforeTheLogIsDestroyed)
{
    auto Client = std::make_unique<TSkiff>();
    auto Log = std::make_unique<TSkiffMessenger>();
    Log->SetClient(Client.get());
    Client.reset();
    // Unlike the test before, no SetClient comes between the two destructions, so the log's
    // destructor itself has to cope with a client that is gone.
    Log.reset(); // destruction must not reach the freed client (ASan build)
    SUCCEED();
}

// ---- Hints ----

TEST(FtpMsgHints, LongLinesShowWholeAtOnceShortLinesTheControlHint)
{
    TSkiffMessenger Log;
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0) << "hints show at once";
    Log.setToolTip(QStringLiteral("protocol log"));
    Log.resize(300, 200);
    Log.show();
    // In a log 300 pixels wide, 400 letters cannot fit, so this line needs its hint; the
    // one-letter line above does not.
    const std::string Long(400, 'W');
    Log.AddMessage("s", mkPlain);
    Log.AddMessage(Long, mkPlain);
    // Lets the view lay out its rows; the rectangles asked for next are only meaningful after
    // that.
    QApplication::processEvents();

    const QRect LongRect = Log.visualRect(Log.model()->index(1, 0));
    const TLineHint LongHint = Log.ItemHint(LongRect.center());
    EXPECT_EQ(LongHint.ItemIndex, 1);
    EXPECT_EQ(Log.HintItemIndex, 1);
    // The hint may be broken into rows to fit the screen, so the breaks are removed before the
    // text is compared.
    EXPECT_EQ(QString(LongHint.Text).remove(u'\n'), QString::fromStdString(Long));
    EXPECT_EQ(LongHint.DisplayMs, 20000);
    // The hint belongs at the line's own top left corner, in screen coordinates, and not at the
    // pointer.
    EXPECT_EQ(LongHint.ScreenPos, Log.viewport()->mapToGlobal(LongRect.topLeft()));

    const TLineHint ShortHint = Log.ItemHint(Log.visualRect(Log.model()->index(0, 0)).center());
    EXPECT_EQ(ShortHint.ItemIndex, 0);
    EXPECT_EQ(ShortHint.Text, QStringLiteral("protocol log"));

    // Near the bottom of a 200 pixel high log with two rows this point lies below the last line,
    // so there is no item and the widget's own tooltip is used.
    const TLineHint NoLine = Log.ItemHint(QPoint(5, 190));
    EXPECT_EQ(NoLine.ItemIndex, -1);
    EXPECT_EQ(NoLine.Text, QStringLiteral("protocol log"));
}

// A line longer than the screen is wide (a long red line at 800x600) shows
// whole in its hint: in rows that each fit the screen, every character
// there once and in order.
TEST(FtpMsgHints, ALineWiderThanTheScreenShowsWholeInRowsThatFit)
{
    TSkiffMessenger Log;
    Log.resize(300, 200);
    Log.show();
    // A run of forty letters without a blank, mixed with Chinese text, so that rows cannot all be
    // broken at spaces.
    const std::string Path = "/home/user/下载/" + std::string(40, 'd') + "/大文件.iso";
    const struct {
        const char* Name;
        std::string Line;
    } Cases[] = {
        {"latin", std::string(400, 'W')},
        {"chinese and a path",
         "续传的数据与文件大小不符(服务器未从断点处发送),本地文件已恢复为续传前的大小 " + Path + " " + Path},
    };
    const QRect Screen = Log.screen()->availableGeometry();
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Log.Clear();
        Log.AddMessage(Case.Line, mkError);
        QApplication::processEvents();
        const QRect Line = Log.visualRect(Log.model()->index(0, 0));
        const TLineHint Hint = Log.ItemHint(Line.center());
        const QStringList Rows = Hint.Text.split(u'\n');
        EXPECT_GT(Rows.size(), 1);
        // Taken from the model because it includes the error prefix, which the hint shows too. The
        // check after it makes sure that the message itself was stored unshortened.
        const QString Shown = Log.model()->index(0, 0).data().toString();
        EXPECT_TRUE(Shown.endsWith(QString::fromStdString(Case.Line)));
        // The rows are joined with nothing in between, so a character lost, doubled or added at a
        // break would show up here.
        EXPECT_EQ(Rows.join(QString()), Shown);
        // Measured in the tooltip font, since that is what the hint is drawn with; the log's own
        // font may be wider or narrower.
        for (const QString& Row : Rows)
            EXPECT_LE(QFontMetrics(QToolTip::font()).horizontalAdvance(Row), Screen.width()) << Row.toStdString();

        // The hint as it shows when the pointer rests on the line.
        QHelpEvent Rest(QEvent::ToolTip, Line.center(), Log.viewport()->mapToGlobal(Line.center()));
        // Item views answer tooltip events on their viewport, so the event goes there, with its
        // position in viewport coordinates.
        QApplication::sendEvent(Log.viewport(), &Rest);
        QApplication::processEvents();
        QWidget* Tip = nullptr;
        // Qt keeps the tooltip's class private, so its window is found by class name among the
        // top-level widgets. The visibility test leaves out a label that exists but is hidden.
        for (QWidget* Widget : QApplication::topLevelWidgets())
            if (Widget->inherits("QTipLabel") && Widget->isVisible())
                Tip = Widget;
        ASSERT_NE(Tip, nullptr);
        EXPECT_TRUE(Screen.contains(Tip->geometry())) << Tip->geometry().width() << " wide";
        QToolTip::hideText();
    }
}

} // namespace
} // namespace lb::test
