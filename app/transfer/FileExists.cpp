#include "app/transfer/FileExists.h"

#include "app/queue/IFunction.h"
#include "app/transfer/ListedNames.h"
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

TListedFile ListedRemoteFile(const TSkiff& client, const std::string& remoteFile)
{
    TListedFile listed;
    const int index = client.Files ? client.Files->IndexOfName(ExtractRemoteName(remoteFile), client.NameEncoding) : -1;
    if (index < 0)
        return listed;
    listed.Found = true;
    listed.Size = SizeTextValue(client.Files->Field(index, TSkiffFileInfoList::colSize)).value_or(-1);
    listed.Date = client.Files->Field(index, TSkiffFileInfoList::colDate);
    return listed;
}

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
    const TListedFile listed = ListedRemoteFile(client, client.RemoteFile);
    question.RemoteDate = listed.Date;
    // An upload asks after the server's SIZE answer, which a listing taken
    // earlier may not match; without one the listing is all there is.
    question.RemoteSize = download || client.RemoteUploadSize < 0 ? listed.Size : client.RemoteUploadSize;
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

bool MayUploadOverListed(TTransferContext& context, const TListedNames& listed, const std::string& localFile,
                         const std::string& remoteName)
{
    const TSkiff& client = context.Client;
    if (client.CanResume && client.SizeSupported)
        return true; // the client asks itself, with the server's size
    TListedFile remote = ListedRemoteFile(client, remoteName);
    // What this run sent is newer than the listing.
    if (const std::optional<int64_t> sent = listed.SentSize(remoteName))
        remote = TListedFile{true, *sent, std::string()};
    // Not listed and not hidden: surely new.
    if (!remote.Found && listed.SurelyNew(remoteName))
        return true;
    TFileExistsQuestion question = MakeQuestion(context, false, localFile);
    question.RemoteSize = remote.Size;
    question.RemoteDate = remote.Date;
    question.ResumeEnabled = false; // nothing to resume with
    const std::string answer = DecideFileExists(context.State, question, context.Hooks.AskFileExists,
                                                [&context](const std::string& line) { context.Log(line); });
    return answer == AnswerOverwrite;
}

} // namespace lb
