#include "app/transfer/FileExists.h"

#include "app/queue/IFunction.h"
#include "app/transfer/LocalWalk.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/TransferOperation.h"
#include "engine/Ftp.h"

namespace lb {

namespace {

constexpr const char* NothingToDo = "I am afraid I have nothing to do";

std::string QuestionText(bool download, bool simple, const std::string& name)
{
    const std::string place = download ? "【 本地文件 " : (simple ? "【 远程文件 " : "【 遠程文件 ");
    return place + name + (simple ? " 已存在,替换已存的文件吗 】" : " 已存在,替換已存的文件嗎 】");
}

const char* AnswerText(TOverResult result)
{
    switch (result) {
    case TOverResult::Overwrite: return AnswerOverwrite;
    case TOverResult::Resume: return AnswerResume;
    default: return AnswerCancel;
    }
}

// The listing entry of a remote name: its size (-1 when unreadable) and date.
void ListedEntry(const TSkiff& client, const std::string& name, int64_t& size, std::string& date)
{
    size = -1;
    const int index = client.Files ? client.Files->IndexOfName(name) : -1;
    if (index < 0)
        return;
    size = SizeTextValue(client.Files->Field(index, TSkiffFileInfoList::colSize)).value_or(-1);
    date = client.Files->Field(index, TSkiffFileInfoList::colDate);
}

TFileExistsQuestion MakeQuestion(const TTransferContext& context, bool download, const std::string& localFile)
{
    TFileExistsQuestion question;
    question.Download = download;
    question.LocalFile = localFile;
    question.Message = QuestionText(download, context.SimpleLanguage, GetShortFileName(localFile));
    question.LocalSize = GetFileSizeOf(localFile);
    question.LocalDate = FileDateText(localFile);
    return question;
}

} // namespace

bool ResumeAllowed(bool download, bool canResume, int64_t localSize, int64_t remoteSize)
{
    if (!canResume || localSize < 0 || remoteSize < 0)
        return false;
    return download ? (localSize < remoteSize && remoteSize > 0) : (remoteSize < localSize && localSize > 0);
}

std::string DecideFileExists(TRunState& state, const TFileExistsQuestion& question, const TFileExistsAsk& ask,
                             const std::function<void(const std::string&)>& log)
{
    if (state.OverwriteForAll && !state.OverwriteAnswer.empty()) {
        if (state.OverwriteAnswer != AnswerResume || question.ResumeEnabled)
            return state.OverwriteAnswer;
        if (log)
            log(NothingToDo);
        return AnswerCancel;
    }
    const TFileExistsAnswer answer = ask ? ask(question) : TFileExistsAnswer{};
    const bool chosen = answer.Result == TOverResult::Overwrite || answer.Result == TOverResult::Cancel
        || (answer.Result == TOverResult::Resume && question.ResumeEnabled);
    // Escape, the close button or anything unknown keeps the existing file.
    if (!chosen)
        return AnswerCancel;
    state.OverwriteAnswer = AnswerText(answer.Result);
    state.OverwriteForAll = answer.ForAll;
    return state.OverwriteAnswer;
}

TFileExistsQuestion CurrentFileExistsQuestion(const TTransferContext& context)
{
    const TSkiff& client = context.Client;
    const bool download = IsDownloadOperation(client.Operation);
    TFileExistsQuestion question = MakeQuestion(context, download, client.LocalFile);
    int64_t listedSize = -1;
    ListedEntry(client, ExtractRemoteName(client.RemoteFile), listedSize, question.RemoteDate);
    // An upload asks after the server's SIZE answer, which a listing taken
    // earlier may not match.
    question.RemoteSize = download ? listedSize : client.RemoteUploadSize;
    question.ResumeEnabled = ResumeAllowed(download, client.CanResume, question.LocalSize, question.RemoteSize);
    return question;
}

std::string AnswerFileExists(TTransferContext& context)
{
    const TSkiff& client = context.Client;
    if (IsDownloadOperation(client.Operation) && IsLocalSymlink(client.LocalFile))
        return AnswerCancel;
    const TFileExistsQuestion question = CurrentFileExistsQuestion(context);
    return DecideFileExists(context.State, question, context.Hooks.AskFileExists,
                            [&context](const std::string& line) { context.Log(line); });
}

bool MayUploadOverListed(TTransferContext& context, const std::string& localFile, const std::string& remoteName)
{
    const TSkiff& client = context.Client;
    if (client.CanResume && client.SizeSupported)
        return true; // the client asks itself, with the server's size
    TFileExistsQuestion question = MakeQuestion(context, false, localFile);
    ListedEntry(client, remoteName, question.RemoteSize, question.RemoteDate);
    if (client.Files == nullptr || client.Files->IndexOfName(remoteName) < 0)
        return true;
    question.ResumeEnabled = false; // nothing to resume with
    const std::string answer = DecideFileExists(context.State, question, context.Hooks.AskFileExists,
                                                [&context](const std::string& line) { context.Log(line); });
    return answer == AnswerOverwrite;
}

} // namespace lb
