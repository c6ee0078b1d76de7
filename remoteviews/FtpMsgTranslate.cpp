// The translation tables of the protocol log and the four translators that
// apply them.
#include "remoteviews/FtpMsgTranslate.h"

#include "engine/FtpMisc.h"

#include <algorithm>
#include <span>

namespace lb {

namespace {

// One row of a translation table. The row matches a line that contains Test;
// the line then has Replaced (Test itself when empty) and the character after
// it replaced by the text of the language's column, followed by the
// language's Appended text. Then names a further row tried after this one.
struct TPhraseRow {
    // Matched as a case-sensitive substring anywhere in the line. In the first-match tables a
    // longer phrase has to stand above a shorter one it contains: below "LIST", the "LIST -a" rows
    // would not be reached.
    std::string_view Test;
    // Differs from Test where more or less than the test phrase must go. If the line holds Test
    // but not this phrase, the line stays as it is and only Appended is added.
    std::string_view Replaced;
    // Indexed by Column(): 0 for MLChina, 1 for the other script. A text ends in a blank where an
    // argument follows, because the blank after the phrase is consumed by the replacement.
    std::string_view Text[2];
    // Read only by ApplyRow, as is Then. TranslateReply uses neither, so setting them in a reply
    // table has no effect.
    std::string_view Appended[2] = {};
    // Points at a constant with static lifetime. Rows must not form a cycle through this pointer,
    // since ApplyRow follows it recursively.
    const TPhraseRow* Then = nullptr;

    std::string_view ReplacedPhrase() const { return Replaced.empty() ? Test : Replaced; }
};

// The server's own wording is discarded for these codes, so each text has to carry the prefix and
// the code itself.
struct TWholeLineReply {
    int Code;
    std::string_view Text[2];
};

// Rows is a view that owns nothing; it must refer to a table that lives as long as the program, as
// the constexpr arrays here do.
struct TReplyPhraseList {
    int Code;
    std::span<const TPhraseRow> Rows;
};

// Command lines, first match wins. The password row replaces the client's
// mask as a whole, so the argument never shows.
constexpr TPhraseRow kCommandRows[] = {
    {"CDUP", {}, {"返回到上一层目录", "返回到上一層目錄"}},
    {"CWD", {}, {"进入 ", "進入 "}, {" 目录", " 目錄"}},
    {"DELE", {}, {"删除 ", "刪除 "}, {" 文件", " 文件"}},
    // A folder walk asks for the hidden names as well.
    {"LIST -a .", {}, {"获取", "獲取"}, {"目录文件名列表(含隐藏文件)", "目錄文件名列表(含隱藏文件)"}},
    {"LIST -a", {}, {"获取", "獲取"}, {"目录文件名列表(含隐藏文件)", "目錄文件名列表(含隱藏文件)"}},
    {"LIST", {}, {"获取", "獲取"}, {"目录文件名列表", "目錄文件名列表"}},
    {"PWD", {}, {"获取目录列表", "獲取目錄列表"}},
    {"MKD", {}, {"创建 ", "創建 "}, {" 目录", " 目錄"}},
    {"RMD", {}, {"删除 ", "刪除 "}, {" 目录", " 目錄"}},
    {"STOR", {}, {"上传 ", "上傳 "}, {" 文件", " 文件"}},
    {"REIN", {}, {"重新初始化", "重新初始化"}},
    {"STRU", {}, {"文件结构", "文件結構"}},
    {"RETR", {}, {"获取 ", "獲取 "}, {" 文件", " 文件"}},
    {"SYST", {}, {"获取系统类型", "獲取系統類型"}},
    {"REST", {}, {"从 ", "從 "}, {" 标识处重新开始传输", " 標識處重新開始傳輸"}},
    {"USER", {}, {"用户名 ", "用戶名 "}},
    {"PASS", "PASS (want to know) :-P", {"密码(不显示)", "密碼(不顯示)"}},
    {"SITE CHMOD", {}, {"属性 ", "屬性 "}},
    {"SITE", {}, {"站点参数", "站點參數"}},
    {"MODE", {}, {"模式 ", "模式 "}},
    {"TYPE", {}, {"传输模式 ", "傳輸模式 "}},
    {"PORT", {}, {"数据据口 ", "數據端口 "}},
    {"PASV", {}, {"被动模式", "被動模式"}},
    {"RNTO", {}, {"重命名为 ", "重命名爲 "}},
    {"RNFR", {}, {"更改文件 ", "更改文件 "}},
    {"ABOR", {}, {"中止传输", "中止傳輸"}},
    {"NOOP", {}, {"等待", "等待"}},
    {"QUIT", {}, {"退出登录并终止连接", "退出登錄並終止連接"}},
};

// Applied after "Connected to" when the line also waits for the greeting.
constexpr TPhraseRow kWelcomeRow{"waiting for welcome message", {}, {"等待欢迎消息", "等待歡迎消息"}};

// Status lines: the client's and the main window's own status texts.
constexpr TPhraseRow kStatusRows[] = {
    {"Login successful", {}, {"登录成功", "登錄成功"}},
    {"Retrying...", {}, {"重新连接", "重新連接"}},
    {"Retry Finished", {}, {"重试完成", "重試完成"}},
    {"Logged in", {}, {"登录", "登錄"}},
    {"This site can resume broken downloads/uploads", {}, {"此站点支持断点下载/上传", "此站點支持斷點下載/上傳"}},
    {"This site cannot resume broken downloads/uploads", {}, {"此站点不支持断点下载/上传", "此站點不支持斷點下載/上傳"}},
    {"I am afraid I have nothing to do", {}, {"远程文件和本地文件大小一样,跳过", "遠程文件和本地文件大小一樣,跳過"}},
    {"Connected to", {}, {"连接到 ", "連接到 "}, {}, &kWelcomeRow},
    {"Disconnected", {}, {"断开连接", "斷開連接"}},
    {"resume this file error, I will overwrite it", {}, {"下载文件错误,将覆盖此文件", "下載文件錯誤,將覆蓋此文件"}},
};

// Error lines: the client's error texts.
constexpr TPhraseRow kErrorRows[] = {
    {"Invalid sytax", {}, {"语法错误", "語法錯誤"}},
    {"Connection Refused", {}, {"连接拒绝", "連接拒絕"}},
    {"Access denied or file not found", {}, {"访问失败或找不到文件", "訪問失敗或找不到文件"}},
    // Refusals whose code says more than "denied".
    {"Data connection failed", {}, {"数据连接失败", "數據連接失敗"}},
    {"The server's disk is full or its storage allowance is used up", {},
     {"服务器磁盘已满或存储空间配额已用完", "服務器磁盤已滿或存儲空間配額已用完"}},
    {"The server failed while processing the request", {}, {"服务器处理请求时出错", "服務器處理請求時出錯"}},
    {"The server could not do it now; a passing failure", {}, {"服务器暂时无法执行，请稍后再试", "服務器暫時無法執行，請稍後再試"}},
    {"Transfer ended before the whole file arrived", {}, {"文件未完整到达，传输就结束了", "文件未完整到達，傳輸就結束了"}},
    {"The protocol is not supported", {}, {"不支持此协议", "不支持此協議"}},
    {"Failed to resume downloading file", {}, {"断点下载文件错误", "斷點下載文件錯誤"}},
    {"Failed to resume uploading file", {}, {"断点上传文件错误", "斷點上傳文件錯誤"}},
    {"Network down", {}, {"网络错误", "網絡錯誤"}},
    {"Invalid address specified", {}, {"无效地址", "無效地址"}},
    {"Connection timed out", {}, {"连接超时", "連接超時"}},
    {"Out of sockets", {}, {"Sockets 溢出", "Sockets 溢出"}},
    {"Network unreachable", {}, {"网络不通", "網絡不通"}},
    {"Host unreachable", {}, {"网络不通", "網絡不通"}},
    {"Address not available", {}, {"无效地址", "無效地址"}},
    // The replaced phrase stops before the blank, so that the blank (not the
    // first digit of the error number) is the character taken with it.
    {"Unexpected internal error in component (WinSock Error Code: ",
     "Unexpected internal error in component (WinSock Error Code:",
     {"未知错误(错误码: ", "未知錯誤(錯誤碼: "}},
    {"Connection reset by remote side", {}, {"重设了远程主机,连接断开", "重設了遠程主機,連接斷開"}},
    {"General Winsock Error", {}, {"常规 Winsock 错误", "常規 Winsock 錯誤"}},
    {"Connection aborted due to timeout or other failure", {}, {"连接超时或其它故障而中止", "連接超時或其它故障而中止"}},
    {"Address resolution error", {}, {"地址解析错误", "地址解析錯誤"}},
    // The local file's path follows the phrase and its blank.
    {"Cannot open local file", {}, {"无法打开本地文件 ", "無法打開本地文件 "}},
    {"Cannot write local file", {}, {"无法写入本地文件 ", "無法寫入本地文件 "}},
    {"Cannot read local file", {}, {"无法读取本地文件 ", "無法讀取本地文件 "}},
    {"Local file changed while sending", {}, {"本地文件在传送中被改动或删除,上传失败: ", "本地文件在傳送中被改動或刪除,上傳失敗: "}},
    {"The name holds CR, LF or NUL and cannot be sent", {}, {"名称含有回车、换行或空字符,无法发送", "名稱含有回車、換行或空字符,無法發送"}},
    {"No size of the remote file to resume uploading from", {}, {"不知道远程文件的大小,无法续传", "不知道遠程文件的大小,無法續傳"}},
    {"Resumed download did not end at the file's size; the local file is cut back to its size before the resume", {},
     {"续传的数据与文件大小不符(服务器未从断点处发送),本地文件已恢复为续传前的大小",
      "續傳的數據與文件大小不符(服務器未從斷點處發送),本地文件已恢復為續傳前的大小"}},
};

// Replies whose whole line is replaced, prefix and code included.
constexpr TWholeLineReply kWholeLineReplies[] = {
    {125, {"【回复】125 数据连接已打开,开始传输", "【回複】125 數據連接已打開,開始傳輸"}},
    {332, {"【回复】332 登录时需要帐户信息", "【回複】332 登錄時需要帳戶信息"}},
    {421, {"【回复】421 不能提供服务,关闭控制连接", "【回複】421 不能提供服務,關閉控制連接"}},
    {425, {"【回复】425 不能打开数据连接", "【回複】425 不能打開數據連接"}},
    {426, {"【回复】426 关闭连接,中止传输", "【回複】426 關閉連接,中止傳輸"}},
    {450, {"【回复】450 请求的文件操作未执行", "【回複】450 請求的文件操作未執行"}},
    {451, {"【回复】451 中止请求的操作,有本地错误", "【回複】451 中止請求的操作,有本地錯誤"}},
    {452, {"【回复】452 未执行请求的操作,系统存储空间不足", "【回複】452 未執行請求的操作,系統存儲空間不足"}},
    {500, {"【回复】500 格式错误,命令不可识别", "【回複】500 格式錯誤,命令不可識別"}},
    {501, {"【回复】501 参数语法错误", "【回複】501 參數語法錯誤"}},
    {502, {"【回复】502 命令未实现", "【回複】502 命令未實現"}},
    {503, {"【回复】503 命令顺序错误", "【回複】503 命令順序錯誤"}},
    {504, {"【回复】504 此参数下的命令功能未实现", "【回複】504 此參數下的命令功能未實現"}},
    {530, {"【回复】530 登录不成功", "【回複】530 登錄不成功"}},
    {532, {"【回复】532 存储文件需要帐户信息", "【回複】532 存儲文件需要帳戶信息"}},
    {550, {"【回复】550 未执行请求的操作", "【回複】550 未執行請求的操作"}},
    {551, {"【回复】551 请求操作中止,类型未知", "【回複】551 請求操作中止,類型未知"}},
    {552, {"【回复】552 请求的文件操作中止,存储分配溢出", "【回複】552 請求的文件操作中止,存儲分配溢出"}},
    {553, {"【回复】553 未执行请求的操作,文件名不合法", "【回複】553 未執行請求的操作,文件名不合法"}},
};

// Replies whose phrases are replaced one after another. Code 100 also serves
// continuation lines and replies without a readable code.
constexpr TPhraseRow kReply100Rows[] = {
    {"Used disk quota", {}, {"使用磁盘额 ", "使用磁盤額 "}},
    {"available", {}, {"可用磁盘额 ", "可用磁盤額 "}},
    {"Transfer complete", {}, {"传输成功", "傳輸成功"}},
    {"command successful", {}, {"命令成功", "命令成功"}},
    {"Data connection closed", {}, {"数据连接关闭,", "數據連接關閉,"}},
    {"file transfer", {}, {"传输文件 ", "傳輸文件 "}},
    {"receive file", {}, {"接收文件 ", "接收文件 "}},
    {"aborted by client", {}, {"被用户中止", "被用戶中止"}},
    {"aborted", {}, {"中止", "中止"}},
    {"Directory send OK", {}, {"目录列表完成", "目錄列表完成"}},
};

// Each row works on the result of the rows before it. "Opening BINARY mode data connection for
// a.txt" becomes "打开 BINARY 模式数据连接 a.txt". The "file list" row also removes the blank left in
// front of it by the "for" row. "transfer starting for" must precede "transfer starting", or its
// "for" would stay behind.
constexpr TPhraseRow kReply150Rows[] = {
    {"Opening", {}, {"打开 ", "打開 "}},
    {"mode data connection for", {}, {"模式数据连接 ", "模式數據連接 "}},
    {"Here comes the directory listing", {}, {"打开数据连接获取目录列表", "打開數據連接獲取目錄列表"}},
    {"file list", " file list", {"文件列表", "文件列表"}},
    {"File status okay; about to open data connection", {}, {"文件状态正确 将打开数据连接", "文件狀態正確 將打開數據連接"}},
    {"Data connection accepted from", {}, {"数据连接接受从", "數據連接接受從"}},
    {"transfer starting for", {}, {"开始传输 ", "開始傳輸 "}},
    {"transfer starting", {}, {"开始传输", "開始傳輸"}},
};

// "PORT Command successful" stands before "Command successful", which would otherwise translate
// the tail and leave "PORT" in the line. "Switching to Binary mode." uses two rows and gives "切换到
// Binary 模式"; the full stop goes as the character after "mode".
constexpr TPhraseRow kReply200Rows[] = {
    {"Command okay", {}, {"命令成功", "命令成功"}},
    {"Type set to", {}, {"传输模式为 ", "傳輸模式爲 "}},
    {"PORT Command successful", {}, {"端口命令成功", "端口命令成功"}},
    {"Switching to", {}, {"切换到 ", "切換到 "}},
    {"mode", {}, {"模式", "模式"}},
    {"NOOP", {}, {"等待", "等待"}},
    {"command successful", {}, {"命令成功", "命令成功"}},
    {"Command successful", {}, {"命令成功", "命令成功"}},
    {"Command OK", {}, {"命令成功", "命令成功"}},
};

constexpr TPhraseRow kReply225Rows[] = {
    {"Directory send OK", {}, {"目录列表完成", "目錄列表完成"}},
};

// Both spellings of "Transfer complete" are needed because matching respects case. "ABOR command
// successful" must come before "command successful", or the word ABOR would remain beside the
// translation.
constexpr TPhraseRow kReply226Rows[] = {
    {"Maximum disk quota limited to", {}, {"最大的磁盘定额限制 ", "最大的磁盤定額限制 "}},
    {"Directory send OK", {}, {"目录列表完成", "目錄列表完成"}},
    {"Transfer complete", {}, {"传输成功", "傳輸成功"}},
    {"Closing data connection", {}, {"关闭数据连接", "關閉數據連接"}},
    {"Abort successful", {}, {"中止成功", "中止成功"}},
    {"ABOR command successful", {}, {"中止成功", "中止成功"}},
    {"command successful", {}, {"命令成功", "命令成功"}},
    {"Listing completed", {}, {"完成目录文件名列表", "完成目錄文件名列表"}},
    {"File send OK", {}, {"完成文件传输", "完成文件傳輸"}},
    {"Transfer Complete", {}, {"传输成功", "傳輸成功"}},
};

// The blank after the phrase is swallowed, so the bracketed numbers that follow it join directly
// onto the translated text.
constexpr TPhraseRow kReply227Rows[] = {
    {"Entering Passive Mode", {}, {"进入被动模式", "進入被動模式"}},
};

// "login ok" takes the comma after it, which is why the " access restrictions apply" row starts
// with a blank and supplies its own comma: "Anonymous login ok, access restrictions apply" ends as
// "Anonymous 登陆成功,限制使用".
constexpr TPhraseRow kReply230Rows[] = {
    {"User logged in, proceed.", {}, {"用户登录成功", "用戶登錄成功"}},
    {"Login successful", {}, {"用户登录成功", "用戶登錄成功"}},
    {"Anonymous access granted, restrictions apply", {}, {"匿名的访问准许，限制使用", "匿名的訪問准許，限制使用"}},
    {"login ok", {}, {"登陆成功", "登陸成功"}},
    {" access restrictions apply", {}, {",限制使用", ",限制使用"}},
    {"Anonymous user logged in", {}, {"匿名登陆成功", "匿名登陸成功"}},
    {"User anonymous logged in", {}, {"匿名登陆成功", "匿名登陸成功"}},
};

constexpr TPhraseRow kReply250Rows[] = {
    {"Directory changed to", {}, {"目录已更改到 ", "目錄已更改到 "}},
    {"command successful", {}, {"命令成功", "命令成功"}},
    {"Directory successfully changed", {}, {"进入目录成功", "進入目錄成功"}},
    {"Rename successful", {}, {"重命名成功", "重命名成功"}},
    {"Command successful", {}, {"命令成功", "命令成功"}},
    {"Folder changed to", {}, {"目录已更改到 ", "目錄已更改到 "}},
    {"is new cwd", {}, {"是当前目录", "是當前目錄"}},
};

constexpr TPhraseRow kReply253Rows[] = {
    {"Attributes changed okay", {}, {"属性更改成功", "屬性更改成功"}},
};

// The bare words "directory" and "created" come last so that they only catch what the full phrases
// left over. Placed first, "directory" would break up "is current directory" and leave "is
// current" untranslated.
constexpr TPhraseRow kReply257Rows[] = {
    {"is current directory", {}, {"是当前目录", "是當前目錄"}},
    {"is working directory", {}, {"是当前目录", "是當前目錄"}},
    {"is current folder", {}, {"是当前目录", "是當前目錄"}},
    {"is cwd", {}, {"是当前目录", "是當前目錄"}},
    {"is Current Directory", {}, {"是当前目录", "是當前目錄"}},
    {"Directory successfully created", {}, {"目录创建成功", "目錄創建成功"}},
    {"directory", {}, {"目录", "目錄"}},
    {"created", {}, {"创建", "創建"}},
};

// The full sentences precede "login ok", which would otherwise cut them apart. The row starting
// with " send your" completes a line whose "login ok" and comma were already replaced by the row
// above it.
constexpr TPhraseRow kReply331Rows[] = {
    {"User name okay, need password", {}, {"用户名OK,需要密码", "用戶名OK,需要密碼"}},
    {"User name okay, please send complete E-mail address as password", {}, {"用户名OK,请输入E-Mail作为密码", "用戶名OK,請輸入E-Mail作爲密碼"}},
    {"Please specify the password", {}, {"请指定密码", "請指定密碼"}},
    {"Anonymous login ok, send your complete email address as your password", {}, {"匿名登陆成功，发送您的邮件地址作为密码", "匿名登陸成功，發送您的郵件地址作爲密碼"}},
    {"login ok", {}, {"登陆成功", "登陸成功"}},
    {" send your complete e-mail address as password", {}, {",发送您的电子邮箱地址作为密码", ",發送您的電子郵箱地址作爲密碼"}},
    {"Password required for USER", {}, {"用户口令请求", "用戶口令請求"}},
};

// Three rows cooperate on "Restarting at 100. Send STORE or RETRIEVE to initiate transfer": the
// first gives "开始位置在 100", the second turns the middle into " 标识处传输", and the third reduces the
// tail to one blank.
constexpr TPhraseRow kReply350Rows[] = {
    {"File or directory exists, ready for destination name", {}, {"文件或目录已存在,就绪目的文件", "文件或目錄已存在,就緒目的文件"}},
    {"Restarting at", {}, {"开始位置在 ", "開始位置在 "}},
    {". Send STORE or RETRIEVE", {}, {" 标识处传输", " 標識處傳輸"}},
    {"Restart position accepted", {}, {"重新开始传输位置被接受", "重新開始傳輸位置被接受"}},
    {"to initiate transfer", {}, {" ", " "}},
    {"Requested file action pending further information", {}, {"请求的文件等待详细信息", "請求的文件等待詳細信息"}},
    {"Will attempt to restart at position", {}, {"重新传输位置为 ", "重新傳輸位置爲 "}},
    {", Execute get, put or append", {}, {" 标识处传输", " 標識處傳輸"}},
};

// The code must match exactly. One found neither here nor in kWholeLineReplies, such as 220,
// leaves the line unchanged.
constexpr TReplyPhraseList kReplyPhraseLists[] = {
    {100, kReply100Rows},
    {150, kReply150Rows},
    {200, kReply200Rows},
    {225, kReply225Rows},
    {226, kReply226Rows},
    {227, kReply227Rows},
    {230, kReply230Rows},
    {250, kReply250Rows},
    {253, kReply253Rows},
    {257, kReply257Rows},
    {331, kReply331Rows},
    {350, kReply350Rows},
};

// Replies read their code from the three bytes after the reply prefix, which
// has the same length in both scripts.
constexpr std::string_view kReplyPrefixStart = "【";
// Counted in bytes, not characters: four characters of three bytes each make 12 in UTF-8.
constexpr std::size_t kReplyPrefixBytes = std::string_view("【回复】").size();
// ReplyCode uses a single offset for both scripts. Should one prefix change its length, the code
// would be read from the wrong place, so the build stops here instead.
static_assert(kReplyPrefixBytes == std::string_view("【回複】").size());
constexpr std::size_t kReplyCodeBytes = 3;
// Has to remain the code of the first entry in kReplyPhraseLists; otherwise lines without a
// readable code would lose their translation.
constexpr int kDefaultReplyCode = 100;

// The client shows a credential command as its name followed by this mask.
constexpr std::string_view kCredentialMask = " (want to know) :-P";
// Written in upper case because the masked line takes its spelling from here. "PASS" plus the mask
// must equal the Replaced phrase of the PASS row in kCommandRows. ACCT has no row there, so its
// masked form is shown untranslated.
constexpr std::string_view kCredentialCommands[] = {"PASS", "ACCT"};
constexpr std::string_view kCommandPrefixes[] = {"【命令】", "COMMAND:>   "};

// Callers must deal with MLEnglish first; it has no column and would select the second script.
int Column(TMessengerLanguage Language)
{
    return Language == MLChina ? 0 : 1;
}

// Folds only ASCII letters and does not depend on the locale, so bytes of multi-byte characters
// are compared unchanged.
bool EqualsIgnoringCase(std::string_view A, std::string_view B)
{
    auto Upper = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; };
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (Upper(A[i]) != Upper(B[i]))
            return false;
    return true;
}

// Replaces every occurrence of the phrase but appends only once, at the end of the line: "CWD pub"
// becomes "进入 pub" and then "进入 pub 目录".
std::string ApplyRow(std::string_view Line, const TPhraseRow& Row, int Col)
{
    std::string Result = ReplaceKeyword(Line, Row.ReplacedPhrase(), Row.Text[Col]);
    Result += Row.Appended[Col];
    // The follow-up row is tested against the already translated line. "Connected to host waiting
    // for welcome message" first becomes "连接到 host waiting for welcome message", then "连接到 host
    // 等待欢迎消息".
    if (Row.Then && ContainsKeyword(Result, Row.Then->Test))
        Result = ApplyRow(Result, *Row.Then, Col);
    return Result;
}

// The first row whose test phrase the line contains decides, even when its
// replacement changes nothing.
std::string ApplyFirstMatch(std::string_view Line, std::span<const TPhraseRow> Rows, TMessengerLanguage Language)
{
    if (Language == MLEnglish)
        return std::string(Line);
    // Table order decides, not the position in the line, so "SITE CHMOD 644 a" reaches the "SITE
    // CHMOD" row before the plain "SITE" row.
    for (const TPhraseRow& Row : Rows)
        if (ContainsKeyword(Line, Row.Test))
            return ApplyRow(Line, Row, Column(Language));
    return std::string(Line);
}

// A decimal number after optional leading blanks, or kDefaultReplyCode.
int ParseReplyCode(std::string_view Digits)
{
    const std::size_t Start = Digits.find_first_not_of(' ');
    // Covers an empty view as well as one made only of blanks, and keeps front() below from being
    // called on nothing.
    if (Start == std::string_view::npos)
        return kDefaultReplyCode;
    Digits.remove_prefix(Start);
    const bool Negative = Digits.front() == '-';
    if (Negative || Digits.front() == '+')
        Digits.remove_prefix(1);
    // A sign with no digits after it is not a number.
    if (Digits.empty())
        return kDefaultReplyCode;
    int Value = 0;
    for (char C : Digits) {
        // One foreign character rejects the whole field, so "22 " yields 100 and not 22.
        // Continuation lines with ordinary text in this place end up here too.
        if (C < '0' || C > '9')
            return kDefaultReplyCode;
        // No overflow check is needed while the caller passes at most kReplyCodeBytes characters,
        // which limits the value to 999. A longer input would need one.
        Value = Value * 10 + (C - '0');
    }
    // A negative value matches no table entry, so such a line passes through untranslated.
    return Negative ? -Value : Value;
}

int ReplyCode(std::string_view Line)
{
    // Only the opening bracket is compared, because it is the part both scripts share. Lines
    // without it are treated as code 100.
    if (!Line.starts_with(kReplyPrefixStart))
        return kDefaultReplyCode;
    // The bracket alone may be the whole line, and substr throws when its start lies past the end.
    // Clamping gives an empty view instead, which parses to the default code.
    const std::size_t Start = std::min(kReplyPrefixBytes, Line.size());
    return ParseReplyCode(Line.substr(Start, kReplyCodeBytes));
}

} // namespace

// Texts shorter than three bytes do not match, whatever the keyword. The search is case-sensitive.
bool ContainsKeyword(std::string_view Text, std::string_view Keyword)
{
    return Text.size() >= 3 && Text.find(Keyword) != std::string_view::npos;
}

// Replaces each keyword it finds together with the one character that follows it, normally the
// blank before an argument. Replacements that want a blank there must bring their own.
std::string ReplaceKeyword(std::string_view Text, std::string_view Keyword, std::string_view Replacement)
{
    // An empty keyword would be found at position 0 even in an empty rest, and the loop below
    // would not end.
    if (Keyword.empty())
        return std::string(Text);
    std::string Result;
    Result.reserve(Text.size());
    std::string_view Rest = Text;
    // Searches only the part not yet consumed, so a replacement that itself contains the keyword
    // is not replaced again.
    for (std::size_t Pos = Rest.find(Keyword); Pos != std::string_view::npos; Pos = Rest.find(Keyword)) {
        Result += Rest.substr(0, Pos);
        Result += Replacement;
        const std::size_t End = Pos + Keyword.size();
        // The following character is removed by its full UTF-8 length, so a multi-byte character
        // is not cut in half. With the keyword at the end of the text there is nothing more to
        // take.
        Rest.remove_prefix(End < Rest.size() ? End + Utf8CharLength(Rest, End) : End);
    }
    Result += Rest;
    return Result;
}

// Rewrites a PASS or ACCT line as prefix, command name and mask; other lines come back unchanged.
// "【命令】pass x" becomes "【命令】PASS (want to know) :-P", and masking that result again changes
// nothing.
std::string MaskCredentialCommand(std::string_view Line)
{
    std::size_t Start = 0;
    for (std::string_view Prefix : kCommandPrefixes)
        if (Line.starts_with(Prefix)) {
            Start = Prefix.size();
            break;
        }
    // Steps over blanks between the prefix and the command. A line with nothing after the prefix
    // has no command to mask and is returned as it is.
    Start = Line.find_first_not_of(" \t", Start);
    if (Start == std::string_view::npos)
        return std::string(Line);
    const std::string_view Command = Line.substr(Start);
    for (std::string_view Name : kCredentialCommands) {
        // substr shortens itself for a command of fewer bytes than the name, and the size
        // comparison then rejects it.
        if (!EqualsIgnoringCase(Command.substr(0, Name.size()), Name))
            continue;
        // The name must end the command word ("PASSWORD" is not PASS); any
        // control byte or blank after it starts the argument.
        if (Command.size() > Name.size() && static_cast<unsigned char>(Command[Name.size()]) > ' ')
            continue;
        // Only the part before the command is copied. Everything after the name is dropped, so not
        // even the argument's length shows; a bare "PASS" receives the mask too.
        std::string Result(Line.substr(0, Start));
        Result += Name;
        Result += kCredentialMask;
        return Result;
    }
    return std::string(Line);
}

std::string TranslateCommand(std::string_view Line, TMessengerLanguage Language)
{
    // Masking runs before the language is looked at, so English lines are masked as well. It also
    // has to precede the table search: an argument containing "LIST" would otherwise match that
    // earlier row instead of the PASS row.
    return ApplyFirstMatch(MaskCredentialCommand(Line), kCommandRows, Language);
}

std::string TranslateStatus(std::string_view Line, TMessengerLanguage Language)
{
    return ApplyFirstMatch(Line, kStatusRows, Language);
}

// Details after a phrase survive the translation: an internal error ending in "(WinSock Error
// Code: 5)" is shown as "未知错误(错误码: 5)".
std::string TranslateError(std::string_view Line, TMessengerLanguage Language)
{
    return ApplyFirstMatch(Line, kErrorRows, Language);
}

// Unlike the other translators, which stop at the first matching row, this one applies all
// matching rows of the code's list, because servers combine several phrases in one reply.
std::string TranslateReply(std::string_view Line, TMessengerLanguage Language)
{
    if (Language == MLEnglish)
        return std::string(Line);
    const int Col = Column(Language);
    const int Code = ReplyCode(Line);
    // A hit here ends the work, so a code listed in this table must not rely on phrase rows as
    // well; they would not be reached.
    for (const TWholeLineReply& Whole : kWholeLineReplies)
        if (Whole.Code == Code)
            return std::string(Whole.Text[Col]);
    std::string Result(Line);
    for (const TReplyPhraseList& List : kReplyPhraseLists)
        if (List.Code == Code)
            for (const TPhraseRow& Row : List.Rows)
                if (ContainsKeyword(Result, Row.Test))
                    Result = ReplaceKeyword(Result, Row.ReplacedPhrase(), Row.Text[Col]);
    return Result;
}

} // namespace lb
