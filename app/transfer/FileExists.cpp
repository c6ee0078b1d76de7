#include "app/transfer/FileExists.h"

#include "app/lang/MessageWords.h"
#include "app/queue/IFunction.h"
#include "app/transfer/ListedNames.h"
#include "app/transfer/LocalWalk.h"
#include "app/transfer/TransferContext.h"
#include "app/transfer/TransferOperation.h"
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"

namespace lb {

namespace {

constexpr const char* NothingToDo = "I am afraid I have nothing to do";

// The names go in as their bytes, whatever they are: %S the file's name,
// %T the other name, the later place first so that the earlier one stays.
std::string QuestionText(const TScriptText& text, bool simple, const std::string& name, const std::string& other)
{
    std::string question = simple ? text.Simplified : text.Traditional;
    const size_t namePlace = question.find("%S");
    const size_t otherPlace = question.find("%T");
    if (otherPlace != std::string::npos && otherPlace > namePlace)
        question.replace(otherPlace, 2, other);
    question.replace(namePlace, 2, name);
    if (otherPlace != std::string::npos && otherPlace < namePlace)
        question.replace(otherPlace, 2, other);
    return question;
}

const char* AnswerText(TOverResult result)
{
    switch (result) {
    case TOverResult::Overwrite: return AnswerOverwrite;
    case TOverResult::Resume: return AnswerResume;
    default: return AnswerCancel;
    }
}

// `listedExactly`: the listing or the run shows the upload's own name;
// `mayBeHidden`: nothing shows it, nor any size the server gave.
TFileExistsQuestion MakeQuestion(const TTransferContext& context, bool download, bool listedExactly, bool mayBeHidden,
                                 const std::string& localFile)
{
    const std::string& otherCase = context.State.UploadOtherCase;
    TFileExistsQuestion question;
    question.Download = download;
    if (!download && !listedExactly && !otherCase.empty())
        question.RemoteOtherCase = ShownName(context.Client.NameEncoding, otherCase).toStdString();
    question.RemoteMayBeHidden = mayBeHidden && question.RemoteOtherCase.empty();
    question.LocalFile = localFile;
    const TScriptText& words =
        MessageWords::FileExistsQuestion(download, question.RemoteMayBeHidden, !question.RemoteOtherCase.empty());
    question.Message = QuestionText(words, context.SimpleLanguage, GetShortFileName(localFile), otherCase);
    question.LocalSize = GetFileSizeOf(localFile);
    question.LocalDate = FileDateText(localFile);
    return question;
}

// Both files are there with the same number of bytes: a resume has nothing
// to send.
bool SameKnownSize(const TFileExistsQuestion& question)
{
    return question.LocalSize >= 0 && question.RemoteSize >= 0 && question.LocalSize == question.RemoteSize;
}

// Asks the question and returns the answer. The answer is remembered, for
// all later files when "全部" is ticked; a file asked about `onItsOwn`
// leaves the answer given for all standing unless "全部" is ticked again.
std::string AskAbout(TRunState& state, const TFileExistsQuestion& question, const TFileExistsAsk& ask, bool onItsOwn)
{
    const TFileExistsAnswer answer = ask ? ask(question) : TFileExistsAnswer{};
    const bool chosen = answer.Result == TOverResult::Overwrite || answer.Result == TOverResult::Cancel
        || (answer.Result == TOverResult::Resume && question.ResumeEnabled);
    // Escape, the close button or anything unknown keeps the existing file.
    if (!chosen)
        return AnswerCancel;
    if (!onItsOwn || answer.ForAll) {
        state.OverwriteAnswer = AnswerText(answer.Result);
        state.OverwriteForAll = answer.ForAll;
    }
    return AnswerText(answer.Result);
}

} // namespace

TListedFile ListedRemoteFile(const TSkiff& client, const std::string& remoteFile)
{
    TListedFile listed;
    const int index = client.Files ? client.Files->IndexOfExactName(ExtractRemoteName(remoteFile)) : -1;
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
    if (!state.OverwriteForAll || state.OverwriteAnswer.empty())
        return AskAbout(state, question, ask, false);
    if (state.OverwriteAnswer != AnswerResume || question.ResumeEnabled)
        return state.OverwriteAnswer;
    if (SameKnownSize(question)) {
        if (log)
            log(NothingToDo);
        return AnswerCancel;
    }
    // Longer on the target's side, of no known size, or not there at all:
    // the resume given for all says nothing about what to do with it.
    return AskAbout(state, question, ask, true);
}

TFileExistsQuestion CurrentFileExistsQuestion(const TTransferContext& context)
{
    const TSkiff& client = context.Client;
    const bool download = IsDownloadOperation(client.Operation);
    const TListedFile listed = ListedRemoteFile(client, client.RemoteFile);
    // Neither the server's SIZE nor the upload's caller knew a size, and the
    // listing does not show the name.
    const bool unseen = !download && client.RemoteUploadSize < 0 && !listed.Found;
    TFileExistsQuestion question = MakeQuestion(context, download, listed.Found, unseen, client.LocalFile);
    question.RemoteDate = listed.Date;
    if (download) {
        question.RemoteSize = listed.Size;
        question.ResumeEnabled = ResumeAllowed(true, client.CanResume, question.LocalSize, listed.Size);
        return question;
    }
    // An upload resumes from the size the client goes by (the server's SIZE
    // answer, which a listing taken earlier may not match, or the size the
    // caller knew); without one the listing's size is only shown.
    question.RemoteSize = client.RemoteUploadSize < 0 ? listed.Size : client.RemoteUploadSize;
    question.ResumeEnabled = ResumeAllowed(false, client.CanResume, question.LocalSize, client.RemoteUploadSize);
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

TListedFile KnownRemoteFile(const TSkiff& client, const TListedNames& listed, const std::string& remoteName)
{
    if (const std::optional<int64_t> sent = listed.SentSize(remoteName))
        return TListedFile{true, *sent, std::string()};
    return listed.HoldsListing() ? ListedRemoteFile(client, remoteName) : TListedFile{};
}

bool MayUploadOverListed(TTransferContext& context, const TListedFile& remote, const std::string& localFile)
{
    const TSkiff& client = context.Client;
    // The client asks itself: with the server's size, or, where SIZE is
    // refused, with the size the run knows, which it resumes from.
    if (client.CanResume)
        return true;
    TFileExistsQuestion question = MakeQuestion(context, false, remote.Found, !remote.Found, localFile);
    question.RemoteSize = remote.Size;
    question.RemoteDate = remote.Date;
    question.ResumeEnabled = false; // the server cannot resume
    const std::string answer = DecideFileExists(context.State, question, context.Hooks.AskFileExists,
                                                [&context](const std::string& line) { context.Log(line); });
    return answer == AnswerOverwrite;
}

} // namespace lb
