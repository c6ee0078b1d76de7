// The protocol-log translators: exact results for each kind of line in both
// scripts, the credential mask, UTF-8 safety of the character taken after a
// phrase, and hostile lines.
#include "remoteviews/FtpMsgTranslate.h"

#include <QByteArray>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::test {
namespace {

using Translator = std::string (*)(std::string_view, TMessengerLanguage);

// One call with its exact result. Line is a whole log line, usually with the prefix the log has
// already put on it. Kind is only printed when a row fails; Translate decides what is run, so the
// two have to agree.
struct TranslationCase {
    const char* Kind;
    Translator Translate;
    std::string Line;
    TMessengerLanguage Language;
    std::string Expected;
};

// Short names keep the table readable. Because they are plain function pointers they can also be
// compared, which the test of hostile lines uses to treat the command translator differently from
// the other three.
constexpr Translator Command = &TranslateCommand;
constexpr Translator Status = &TranslateStatus;
constexpr Translator Error = &TranslateError;
constexpr Translator Reply = &TranslateReply;

// The log passes a language byte it does not know on as traditional.
const auto OtherLanguage = static_cast<TMessengerLanguage>(7);

// Tells whether a text is well-formed UTF-8 from start to end. It is applied both to the input
// rows and to what the translators return.
bool IsValidUtf8(const std::string& Text)
{
    // Without the Stateless flag the decoder would keep a character cut off at the end and wait
    // for more input. With it, such a cut counts as an error at once.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder's call converts only when its result is turned into a QString, so this
    // assignment has to come before hasError is asked. The temporary byte array lives until the
    // end of the statement, which is long enough for the conversion.
    const QString Decoded = Decoder(QByteArray::fromStdString(Text));
    return !Decoder.hasError();
}

// Shared by the exact comparison and the UTF-8 check, so a row added here is covered by both. The
// list is static: it is built on the first call, and the returned reference stays valid for the
// rest of the run.
const std::vector<TranslationCase>& Cases()
{
    // A phrase is replaced together with the character after it. In "RETR myLIST.txt" the LIST row
    // is the one that decides: LIST becomes 获取, the dot goes, and the ending is appended, giving
    // "RETR my获取txt目录文件名列表" with RETR untouched. Replies apply each matching phrase in turn:
    // "Transfer complete. Closing data connection." loses both full stops but keeps the blank
    // between the phrases.
    static const std::vector<TranslationCase> List = {
        // Commands: first matching row decides, the byte after the command goes.
        {"command", Command, "【命令】CWD /pub/文档", MLChina, "【命令】进入 /pub/文档 目录"},
        {"command", Command, "【命令】CWD /pub/文档", MLChinaGB, "【命令】進入 /pub/文档 目錄"},
        {"command", Command, "【命令】CWD /pub", OtherLanguage, "【命令】進入 /pub 目錄"},
        {"command", Command, "【命令】cwd /pub", MLChina, "【命令】cwd /pub"},
        {"command", Command, "【命令】CWD /pub", MLEnglish, "【命令】CWD /pub"},
        {"command", Command, "COMMAND:>   CWD /pub", MLEnglish, "COMMAND:>   CWD /pub"},
        {"command", Command, "【命令】CDUP", MLChina, "【命令】返回到上一层目录"},
        {"command", Command, "【命令】RETR myLIST.txt", MLChina, "【命令】RETR my获取txt目录文件名列表"},
        {"command", Command, "【命令】RETR a.txt", MLChinaGB, "【命令】獲取 a.txt 文件"},
        {"command", Command, "【命令】LIST -a", MLChina, "【命令】获取目录文件名列表(含隐藏文件)"},
        {"command", Command, "【命令】LIST -a", MLChinaGB, "【命令】獲取目錄文件名列表(含隱藏文件)"},
        {"command", Command, "【命令】LIST -a .", MLChina, "【命令】获取目录文件名列表(含隐藏文件)"},
        {"command", Command, "【命令】LIST -a .", MLChinaGB, "【命令】獲取目錄文件名列表(含隱藏文件)"},
        {"command", Command, "【命令】LIST", MLChina, "【命令】获取目录文件名列表"},
        {"command", Command, "【命令】SITE CHMOD 644 a.txt", MLChina, "【命令】属性 644 a.txt"},
        {"command", Command, "【命令】SITE CHMOD 644 a.txt", MLChinaGB, "【命令】屬性 644 a.txt"},
        {"command", Command, "【命令】SITE host", MLChina, "【命令】站点参数host"},
        {"command", Command, "【命令】REST 1024", MLChina, "【命令】从 1024 标识处重新开始传输"},
        {"command", Command, "【命令】REST 1024", MLChinaGB, "【命令】從 1024 標識處重新開始傳輸"},
        {"command", Command, "【命令】USER anonymous", MLChinaGB, "【命令】用戶名 anonymous"},
        {"command", Command, "【命令】PORT 127,0,0,1,4,1", MLChina, "【命令】数据据口 127,0,0,1,4,1"},
        {"command", Command, "【命令】PORT 127,0,0,1,4,1", MLChinaGB, "【命令】數據端口 127,0,0,1,4,1"},
        {"command", Command, "【命令】RNTO b.txt", MLChinaGB, "【命令】重命名爲 b.txt"},
        {"command", Command, "【命令】QUIT", MLChinaGB, "【命令】退出登錄並終止連接"},
        {"command", Command, "【命令】NOOP", MLChina, "【命令】等待"},
        // Password: the client's mask is replaced whole; "PASS" elsewhere
        // matches the row, changes nothing and stops the search.
        {"command", Command, "【命令】PASS (want to know) :-P", MLChina, "【命令】密码(不显示)"},
        {"command", Command, "【命令】PASS (want to know) :-P", MLChinaGB, "【命令】密碼(不顯示)"},
        {"command", Command, "【命令】SITE PASSWD", MLChina, "【命令】SITE PASSWD"},
        {"command", Command, "【命令】RNFR PASSPORT.doc", MLChina, "【命令】RNFR PASSPORT.doc"},
        // Credentials that reach a translator in clear are masked in every language.
        {"command", Command, "【命令】PASS secret", MLChina, "【命令】密码(不显示)"},
        {"command", Command, "【命令】pass secret", MLChinaGB, "【命令】密碼(不顯示)"},
        {"command", Command, "【命令】PASS", MLChina, "【命令】密码(不显示)"},
        {"command", Command, "【命令】PASS\tsecret word", MLChina, "【命令】密码(不显示)"},
        {"command", Command, "COMMAND:>   PASS secret", MLEnglish, "COMMAND:>   PASS (want to know) :-P"},
        {"command", Command, "【命令】ACCT 4711", MLChina, "【命令】ACCT (want to know) :-P"},
        {"command", Command, "【命令】Acct 4711", MLChinaGB, "【命令】ACCT (want to know) :-P"},
        {"command", Command, "【命令】ACCT (want to know) :-P", MLChina, "【命令】ACCT (want to know) :-P"},
        {"command", Command, "COMMAND:>   ACCT 4711", MLEnglish, "COMMAND:>   ACCT (want to know) :-P"},
        {"command", Command, "PASS secret", MLEnglish, "PASS (want to know) :-P"},
        {"command", Command, "【命令】PASSWORD x", MLChina, "【命令】PASSWORD x"},
        {"command", Command, "【命令】PASV", MLChina, "【命令】被动模式"},

        // Status lines as the log builds them for a connection.
        {"status", Status, "【状态】Connected to ftp.example.org", MLChina, "【状态】连接到 ftp.example.org"},
        {"status", Status, "【状态】Connected to ftp.example.org(IP: 10.0.0.1) 等待欢迎消息", MLChina,
         "【状态】连接到 ftp.example.org(IP: 10.0.0.1) 等待欢迎消息"},
        {"status", Status, "【状态】Connected to 10.0.0.1 waiting for welcome message", MLChina,
         "【状态】连接到 10.0.0.1 等待欢迎消息"},
        {"status", Status, "【狀態】Connected to 10.0.0.1 waiting for welcome message", MLChinaGB,
         "【狀態】連接到 10.0.0.1 等待歡迎消息"},
        {"status", Status, "【状态】Connected to specified server waiting for welcome message", MLChina,
         "【状态】连接到 specified server 等待欢迎消息"},
        {"status", Status, "【状态】waiting for welcome message", MLChina, "【状态】waiting for welcome message"},
        {"status", Status, "【状态】Login successful", MLChina, "【状态】登录成功"},
        {"status", Status, "【狀態】Logged in", MLChinaGB, "【狀態】登錄"},
        {"status", Status, "【状态】Retrying...", MLChina, "【状态】重新连接"},
        {"status", Status, "【状态】Disconnected", MLChinaGB, "【状态】斷開連接"},
        {"status", Status, "【状态】This site cannot resume broken downloads/uploads", MLChina,
         "【状态】此站点不支持断点下载/上传"},
        {"status", Status, "【状态】I am afraid I have nothing to do", MLChinaGB,
         "【状态】遠程文件和本地文件大小一樣,跳過"},
        {"status", Status, "STATUS:>    Connected to 10.0.0.1 waiting for welcome message", MLEnglish,
         "STATUS:>    Connected to 10.0.0.1 waiting for welcome message"},

        // Errors.
        {"error", Error, "【错误】Connection Refused", MLChina, "【错误】连接拒绝"},
        {"error", Error, "【錯誤】Connection Refused", MLChinaGB, "【錯誤】連接拒絕"},
        {"error", Error, "【错误】Invalid sytax", MLChina, "【错误】语法错误"},
        {"error", Error, "【错误】Invalid syntax", MLChina, "【错误】Invalid syntax"},
        {"error", Error, "【错误】Host unreachable", MLChinaGB, "【错误】網絡不通"},
        {"error", Error, "【错误】Out of sockets", MLChina, "【错误】Sockets 溢出"},
        // The error number after the WinSock text keeps all its digits.
        {"error", Error, "【错误】Unexpected internal error in component (WinSock Error Code: 10061)", MLChina,
         "【错误】未知错误(错误码: 10061)"},
        {"error", Error, "【錯誤】Unexpected internal error in component (WinSock Error Code: 10061)", MLChinaGB,
         "【錯誤】未知錯誤(錯誤碼: 10061)"},
        {"error", Error, "ERROR:>     Connection Refused", MLEnglish, "ERROR:>     Connection Refused"},
        // Local file errors keep the path they name.
        {"error", Error, "【错误】Cannot open local file /tmp/a b.txt\r\n", MLChina, "【错误】无法打开本地文件 /tmp/a b.txt\r\n"},
        {"error", Error, "【錯誤】Cannot write local file /d/big.bin\r\n", MLChinaGB, "【錯誤】無法寫入本地文件 /d/big.bin\r\n"},
        {"error", Error, "【错误】Cannot read local file /d/x\r\n", MLChina, "【错误】无法读取本地文件 /d/x\r\n"},
        {"error", Error, "【错误】Local file changed while sending /d/x\r\n", MLChina,
         "【错误】本地文件在传送中被改动或删除,上传失败: /d/x\r\n"},
        {"error", Error, "【錯誤】The name holds CR, LF or NUL and cannot be sent\r\n", MLChinaGB,
         "【錯誤】名稱含有回車、換行或空字符,無法發送\n"},
        // A resume that could not be carried out, and why.
        {"error", Error, "【错误】Resumed download did not end at the file's size; the local file is cut back to its size before the resume\r\n",
         MLChina, "【错误】续传的数据与文件大小不符(服务器未从断点处发送),本地文件已恢复为续传前的大小\n"},
        {"error", Error, "【錯誤】Resumed download did not end at the file's size; the local file is cut back to its size before the resume\r\n",
         MLChinaGB, "【錯誤】續傳的數據與文件大小不符(服務器未從斷點處發送),本地文件已恢復為續傳前的大小\n"},
        {"error", Error, "【錯誤】No size of the remote file to resume uploading from\r\n", MLChinaGB,
         "【錯誤】不知道遠程文件的大小,無法續傳\n"},
        {"error", Error, "【错误】No size of the remote file to resume uploading from\r\n", MLChina,
         "【错误】不知道远程文件的大小,无法续传\n"},

        // Replies: whole-line codes.
        {"reply", Reply, "【回复】550 /x: No such file or directory", MLChina, "【回复】550 未执行请求的操作"},
        {"reply", Reply, "【回複】550 Permission denied.", MLChinaGB, "【回複】550 未執行請求的操作"},
        {"reply", Reply, "【回复】530 Login incorrect.", MLChina, "【回复】530 登录不成功"},
        {"reply", Reply, "【回复】332 Need account for login.", MLChinaGB, "【回複】332 登錄時需要帳戶信息"},
        {"reply", Reply, "【回复】125 Data connection already open", MLChina, "【回复】125 数据连接已打开,开始传输"},
        // Phrase lists: every matching row in order, the byte after each phrase goes.
        {"reply", Reply, "【回复】226 Transfer complete.", MLChina, "【回复】226 传输成功"},
        {"reply", Reply, "【回複】226 Transfer complete.", MLChinaGB, "【回複】226 傳輸成功"},
        {"reply", Reply, "【回复】226 Transfer complete. Closing data connection.", MLChina,
         "【回复】226 传输成功 关闭数据连接"},
        {"reply", Reply, "【回复】150 Opening BINARY mode data connection for a.zip (123 bytes).", MLChina,
         "【回复】150 打开 BINARY 模式数据连接 a.zip (123 bytes)."},
        {"reply", Reply, "【回复】150 Opening ASCII mode data connection for file list", MLChina,
         "【回复】150 打开 ASCII 模式数据连接文件列表"},
        {"reply", Reply, "【回复】150 Here comes the directory listing.", MLChinaGB, "【回复】150 打開數據連接獲取目錄列表"},
        {"reply", Reply, "【回复】200 Switching to ASCII mode.", MLChina, "【回复】200 切换到 ASCII 模式"},
        {"reply", Reply, "【回复】200 Type set to I", MLChinaGB, "【回复】200 傳輸模式爲 I"},
        {"reply", Reply, "【回复】227 Entering Passive Mode (127,0,0,1,195,80).", MLChina,
         "【回复】227 进入被动模式(127,0,0,1,195,80)."},
        {"reply", Reply, "【回复】230 Login successful.", MLChina, "【回复】230 用户登录成功"},
        {"reply", Reply, "【回复】250 Directory successfully changed.", MLChinaGB, "【回复】250 進入目錄成功"},
        {"reply", Reply, "【回复】257 \"/home/user\" is current directory.", MLChina, "【回复】257 \"/home/user\" 是当前目录"},
        {"reply", Reply, "【回复】257 \"/new\" directory created", MLChina, "【回复】257 \"/new\" 目录创建"},
        {"reply", Reply, "【回复】331 Please specify the password.", MLChina, "【回复】331 请指定密码"},
        {"reply", Reply, "【回复】350 Restarting at 1024. Send STORE or RETRIEVE to initiate transfer", MLChina,
         "【回复】350 开始位置在 1024 标识处传输 "},
        // Code 100: continuation lines and unreadable codes.
        {"reply", Reply, " Used disk quota 0 kB, available 10 kB", MLChina, " 使用磁盘额 0 kB, 可用磁盘额 10 kB"},
        {"reply", Reply, "Transfer complete", MLChinaGB, "傳輸成功"},
        {"reply", Reply, "【回复】abc Transfer complete", MLChina, "【回复】abc 传输成功"},
        {"reply", Reply, "【回复】   Transfer complete", MLChina, "【回复】   传输成功"},
        {"reply", Reply, "【回复】", MLChina, "【回复】"},
        // Codes without a table stay in English.
        {"reply", Reply, "【回复】220 Welcome, Transfer complete", MLChina, "【回复】220 Welcome, Transfer complete"},
        {"reply", Reply, "【回复】221 Goodbye.", MLChinaGB, "【回复】221 Goodbye."},
        {"reply", Reply, "【回复】55", MLChina, "【回复】55"},
        {"reply", Reply, "            226 Transfer complete.", MLEnglish, "            226 Transfer complete."},
        {"reply", Reply, "【回复】550 whatever", MLEnglish, "【回复】550 whatever"},

        // The character taken after a phrase is a whole UTF-8 character.
        {"command", Command, "【命令】RETR 文件LIST中文.txt", MLChina, "【命令】RETR 文件获取文.txt目录文件名列表"},
        {"reply", Reply, "【回复】226 Transfer complete。Bye", MLChina, "【回复】226 传输成功Bye"},
        {"status", Status, "【状态】Connected to𝄞host", MLChina, "【状态】连接到 host"},
        // ...or one byte where the bytes are not UTF-8.
        // A character cut short at the end is stepped over whole.
        {"command", Command, "【命令】LIST\xE4\xB8", MLChina, "【命令】获取目录文件名列表"},
        {"command", Command, "【命令】LIST\xFFx", MLChina, "【命令】获取x目录文件名列表"},
    };
    return List;
}

TEST(FtpMsgTranslate, TranslatesEachKindOfLineExactly)
{
    for (const TranslationCase& Case : Cases()) {
        // Kind is the same for many rows, so the line and the language are added to the message to
        // tell which row failed. A failed row does not stop the others.
        SCOPED_TRACE(std::string(Case.Kind) + " line \"" + Case.Line + "\" language " +
                     std::to_string(static_cast<int>(Case.Language)));
        EXPECT_EQ(Case.Translate(Case.Line, Case.Language), Case.Expected);
    }
}

TEST(FtpMsgTranslate, ValidUtf8StaysValid)
{
    for (const TranslationCase& Case : Cases()) {
        // Some rows hold broken bytes on purpose. The promise is only that good input gives good
        // output, so those rows are passed over here.
        if (!IsValidUtf8(Case.Line))
            continue;
        SCOPED_TRACE(Case.Line);
        // Catches a character cut in the middle. In "LIST中文" the character after LIST is E4 B8 AD;
        // removing just its first byte would leave two stray continuation bytes. This check does
        // not rely on the expected text, so a wrong expectation in the table cannot hide such a
        // cut.
        EXPECT_TRUE(IsValidUtf8(Case.Translate(Case.Line, Case.Language)));
    }
}

TEST(FtpMsgTranslate, NoTranslationShowsACredentialInClear)
{
    // Covers both Chinese and English prefixes, extra blanks before the command, no prefix at all,
    // and lower case. A mask that looked for "PASS" at one fixed place would miss some of these.
    const char* const Lines[] = {"【命令】PASS hunter2", "【命令】  pass hunter2", "【命令】ACCT hunter2",
                                 "COMMAND:>   PASS hunter2", "PASS hunter2", "acct hunter2"};
    for (const char* Line : Lines)
        for (TMessengerLanguage Language : {MLChina, MLChinaGB, MLEnglish, OtherLanguage}) {
            SCOPED_TRACE(Line);
            // Only the absence of the word is checked, because the text that replaces it depends
            // on the language and the command. English matters here: other commands come back
            // unchanged in it, so masking cannot be left to the translation.
            EXPECT_EQ(TranslateCommand(Line, Language).find("hunter2"), std::string::npos);
            // The mask is also called by itself, since it must hold without a translation after
            // it. It takes no language, so repeating it for each one only costs time.
            EXPECT_EQ(MaskCredentialCommand(Line).find("hunter2"), std::string::npos);
        }
}

TEST(FtpMsgTranslate, KeywordHelpers)
{
    // The letter is in the text and the answer is still false, so ContainsKeyword is not an
    // ordinary substring search and cannot simply be exchanged for one.
    EXPECT_FALSE(ContainsKeyword("ab", "a"));
    EXPECT_TRUE(ContainsKeyword("abc", "b"));
    EXPECT_FALSE(ContainsKeyword("abc", "d"));
    // Both occurrences are replaced, and each takes the byte behind it along: the two blanks after
    // CWD disappear, and the blanks in the result come from the replacement.
    EXPECT_EQ(ReplaceKeyword("CWD CWD x", "CWD", "进入 "), "进入 进入 x");
    // The keyword ends the text, so there is no following byte to take. The replacement must
    // manage without reading past the end.
    EXPECT_EQ(ReplaceKeyword("xCWD", "CWD", "y"), "xy");
    EXPECT_EQ(ReplaceKeyword("no match", "CWD", "y"), "no match");
    // An ordinary search finds an empty keyword at each position. Here it has to count as no match
    // and leave the text alone.
    EXPECT_EQ(ReplaceKeyword("abc", "", "y"), "abc");
    EXPECT_EQ(ReplaceKeyword("", "a", "y"), "");
}

// Lines no server or client should send must neither crash nor hang; what
// they become is only checked where it is plain.
TEST(FtpMsgTranslate, HostileLines)
{
    // One mebibyte without any phrase, to show that the length of a line alone causes no trouble.
    const std::string Huge(1 << 20, 'x');
    std::string Keywords;
    // Sixty bytes repeated 20000 times, about 1.2 million in all, with phrases for each of the
    // four translators. A replacement that moved the rest of the text at each hit would become
    // very slow here. "sytax" is the spelling the error translator matches, so it must stay as it
    // is.
    for (int i = 0; i < 20000; ++i)
        Keywords += "LIST available Transfer complete Connected to Invalid sytax ";
    // Among these are a character of three bytes cut after one and after two, prefixes that never
    // close, bytes that cannot occur in UTF-8, and separators with nothing around them.
    const std::string Lines[] = {
        "",
        "『",
        "『『『",
        "【",
        "\xE3\x80",
        "\xE3",
        "【回复",
        "\xFF\xFE\xFD",
        std::string("【命令】CWD \0/x", 14),
        std::string("\0\0\0", 3),
        "【回复】" + Huge,
        "【回复】226 " + Keywords,
        "【命令】" + Keywords,
        Keywords + "\xE3",
        Huge + "LIST",
    };
    for (const std::string& Line : Lines)
        for (TMessengerLanguage Language : {MLChina, MLChinaGB, MLEnglish, OtherLanguage}) {
            // A line goes through all four translators whatever prefix it has, so each also meets
            // lines meant for another. That makes 15 lines in 4 languages through 4 functions, 240
            // calls.
            for (Translator Translate : {Command, Status, Error, Reply}) {
                const std::string Result = Translate(Line, Language);
                // In English these three must return the line byte for byte, broken bytes
                // included. Commands are left out of the rule because the credential mask may
                // change them in English too.
                if (Language == MLEnglish && Translate != Command) {
                    EXPECT_EQ(Result, Line);
                }
            }
        }
    // The blank after RETR goes with the command, and the one before the text belongs to the
    // replacement. The ending still has to land behind the whole mebibyte.
    EXPECT_EQ(TranslateCommand("【命令】RETR " + Huge, MLChina), "【命令】获取 " + Huge + " 文件");
    // LIST is found at the very end and without a prefix in front. Nothing follows it, so no
    // character is dropped, and the ending joins the replacement directly.
    EXPECT_EQ(TranslateCommand(Huge + "LIST", MLChina), Huge + "获取目录文件名列表");
    // A lone separator and an empty text contain no phrase, so they must come back exactly as they
    // went in.
    EXPECT_EQ(TranslateReply("『", MLChina), "『");
    EXPECT_EQ(TranslateCommand("『", MLChina), "『");
    EXPECT_EQ(TranslateCommand("", MLChina), "");
}

} // namespace
} // namespace lb::test
