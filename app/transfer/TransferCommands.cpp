/*
 * Connects the user's upload, download and queue commands to the code that carries them out. Each
 * command first asks CanStartTransfer; local paths are then sorted into folders and files. Uploads
 * and downloads put a confirmation question before running, whereas the queue commands add their
 * rows without asking. The commands return nothing, and an error thrown by a transfer ends in
 * Quietly.
 */
#include "app/transfer/TransferCommands.h"

#include "app/queue/QueueRows.h"
#include "app/transfer/FtpDownload.h"
#include "app/transfer/FtpUpload.h"
#include "app/transfer/LocalWalk.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "platform/TextCodec.h"

namespace lb {

namespace {

// Each pair is indexed by the simple-language flag: false picks the traditional text at 0, true
// the simplified one at 1.
struct TQuestionTexts {
    const char* OneFolder[2];
    const char* OneFile[2];
    const char* Several[2];
};

constexpr TQuestionTexts UploadTexts = {
    {"   您是否確定要上傳“%S”目錄？", "   您是否确定要上传“%S”目录？"},
    {"   您是否確定要上傳“%S”文件？", "   您是否确定要上传“%S”文件？"},
    {"   您是否確定要上傳 %S 個選定的文件或目錄？", "   您是否确定要上传 %S 个选定的文件或目录？"},
};
constexpr TQuestionTexts DownloadTexts = {
    {"   您是否確定要下載“%S”目錄？", "   您是否确定要下载“%S”目录？"},
    {"   您是否確定要下載“%S”文件？", "   您是否确定要下载“%S”文件？"},
    {"   您是否確定要下載 %S 個選定的文件或目錄？", "   您是否确定要下载 %S 个选定的文件或目录？"},
};

std::string Fill(const char* pattern, const std::string& value)
{
    std::string text = pattern;
    // Each pattern must contain "%S": without it find returns npos and replace throws. Only the
    // first one is replaced, and the inserted value isn't searched again.
    text.replace(text.find("%S"), 2, value);
    return text;
}

// The name part of a local path or a remote name or path, as bytes.
std::string NamePart(const std::string& path)
{
    // The search starts before the last character so that a trailing slash is not taken for the
    // separator: in "/home/docs/" it finds the slash before "docs/", and the ending slash is
    // dropped below.
    const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 1 && name.back() == '/')
        name.pop_back();
    return name;
}

std::string Question(const TQuestionTexts& texts, const std::vector<std::string>& folders,
                     const std::vector<std::string>& files, bool simple, TNameEncoding encoding)
{
    const size_t count = folders.size() + files.size();
    // One entry is asked about by name, more by number: two folders and a file give "3". Both
    // commands return before asking when nothing is selected, so a count of 0 doesn't come from
    // them.
    if (count != 1)
        return Fill(texts.Several[simple], std::to_string(count));
    // The name as the text it reads as: the question is UTF-8 and the name
    // is the server's or the disk's bytes, GBK included.
    const std::string name =
        WithByteOrderMarksShown(ShownName(encoding, NamePart(folders.empty() ? files.front() : folders.front()))).toStdString();
    // With exactly one entry, an empty folder list means that it is a file.
    return Fill(folders.empty() ? texts.OneFile[simple] : texts.OneFolder[simple], name);
}

// Runs a transfer; its errors end the command without a message.
template <class Run>
void Quietly(Run&& run)
{
    try {
        run();
    } catch (...) {
    }
}

} // namespace

std::string UploadQuestion(const std::vector<std::string>& folders, const std::vector<std::string>& files,
                           bool simpleLanguage)
{
    // Local names: read the way a disk's names are, UTF-8 first.
    return Question(UploadTexts, folders, files, simpleLanguage, TNameEncoding::Utf8);
}

std::string DownloadQuestion(const std::vector<std::string>& folders, const std::vector<std::string>& files,
                             bool simpleLanguage, TNameEncoding encoding)
{
    return Question(DownloadTexts, folders, files, simpleLanguage, encoding);
}

bool CanStartTransfer(const TTransferContext& context)
{
    // Running() holds for as long as a TRunGuard lives, so a command arriving during a run,
    // perhaps while a question is open, is dropped.
    return context.Client.Connected && !context.Client.Busy && !context.State.Running();
}

// Appends to the lists without clearing them, keeping the order of the paths. Whatever is neither
// a folder nor a regular file goes to `others`, or is dropped when that is null.
void SplitLocalSelection(const std::vector<std::string>& paths, std::vector<std::string>& folders,
                         std::vector<std::string>& files, std::vector<std::string>* others)
{
    for (const std::string& path : paths) {
        if (LocalFolderId(path, true))
            folders.push_back(path);
        else if (IsRegularLocalFile(path, true))
            files.push_back(path);
        else if (others)
            others->push_back(path);
    }
}

void UploadCommand(TTransferContext& context, const std::vector<std::string>& localPaths, const TConfirm& confirm,
                   const TTellLeftOut& tellLeftOut)
{
    if (!CanStartTransfer(context))
        return;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::vector<std::string> others;
    SplitLocalSelection(localPaths, folders, files, &others);
    // Told before the check for an empty selection, so a user who picked only such entries still
    // learns why nothing starts.
    if (!others.empty() && tellLeftOut)
        tellLeftOut(others);
    // Reset only after CanStartTransfer has passed, so a refused command can't change the answer a
    // run in progress is using.
    context.State.OverwriteForAll = false;
    if (folders.empty() && files.empty())
        return;
    // Without a confirm callback the transfer starts unasked.
    if (confirm && !confirm(UploadQuestion(folders, files, context.SimpleLanguage)))
        return;
    // The lambda captures by reference, which holds because Quietly calls it before returning.
    Quietly([&] { UploadSelection(context, folders, files, context.Client.CurrentDirectory); });
}

void DownloadCommand(TTransferContext& context, const std::vector<std::string>& folders,
                     const std::vector<std::string>& files, const std::string& localDir, const TConfirm& confirm)
{
    // An empty local folder ends the command too, before any question is shown.
    if (!CanStartTransfer(context) || localDir.empty() || (folders.empty() && files.empty()))
        return;
    context.State.OverwriteForAll = false;
    // Remote names are the server's bytes, so the question reads them in the client's encoding and
    // not as local names.
    if (confirm && !confirm(DownloadQuestion(folders, files, context.SimpleLanguage, context.Client.NameEncoding)))
        return;
    Quietly([&] { DownloadSelection(context, folders, files, localDir); });
}

// Entries that can't be queued are left out without a message, as no `others` list is passed.
void LocalAddToQueue(TTransferContext& context, const std::vector<std::string>& localPaths)
{
    if (!CanStartTransfer(context))
        return;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    SplitLocalSelection(localPaths, folders, files);
    // The client's current directory at this moment becomes the upload's target, so the command
    // needs a connected client although nothing is sent yet.
    AddUploadToQueue(context.Queue, false, folders, files, context.Client.CurrentDirectory);
}

void RemoteAddToQueue(TTransferContext& context, const std::vector<std::string>& folders,
                      const std::vector<std::string>& files, const std::string& localDir)
{
    if (!CanStartTransfer(context))
        return;
    AddDownloadToQueue(context.Queue, false, folders, files, localDir, context.Client);
}

} // namespace lb
