// The file-exists question: what to answer when a download's local file or
// an upload's remote file is already there. The window shows the question;
// everything else is decided here. Closing the question without a choice
// keeps the existing file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lb {

class TListedNames;
class TSkiff;
struct TRunState;
struct TTransferContext;

// What the client's listing of its current folder says of a file.
struct TListedFile {
    bool Found = false;
    int64_t Size = -1; // -1: not listed, or no size we can read
    std::string Date;
};

// The listed file a remote path (or a bare name) names, by its last
// component: only the entry of exactly that name. An entry whose name
// differs in letter case is another file on a server that tells case
// apart; its size must never become this file's resume offset.
TListedFile ListedRemoteFile(const TSkiff& client, const std::string& remoteFile);

// The dialog's modal results.
enum class TOverResult : int { None = 0, Overwrite = 1, Cancel = 2, Resume = 4 };

inline constexpr const char* AnswerOverwrite = "Overwrite";
inline constexpr const char* AnswerResume = "Resume";
inline constexpr const char* AnswerCancel = "Cancel";

struct TFileExistsQuestion {
    bool Download = true;
    std::string Message; // the question's text, with the file's name
    std::string LocalFile;
    int64_t LocalSize = -1;
    int64_t RemoteSize = -1; // -1: the server gave no size we can read
    std::string LocalDate;
    std::string RemoteDate;
    bool ResumeEnabled = false;
    // An upload's name nothing shows on the server (a dot name its listing
    // may leave out, or a name it lists only in another letter case): the
    // question does not say that the file is there.
    bool RemoteMayBeHidden = false;
    // An upload's name the server does not show, beside a name it lists
    // (or this run sent) that differs only in letter case: that name, as
    // shown (UTF-8). The question names it instead of a hidden file.
    std::string RemoteOtherCase;
};

struct TFileExistsAnswer {
    TOverResult Result = TOverResult::None;
    bool ForAll = false; // "全部" ticked
};

using TFileExistsAsk = std::function<TFileExistsAnswer(const TFileExistsQuestion&)>;

// Resume is offered only when the server can resume, the target is smaller
// than the source and the source is not empty.
bool ResumeAllowed(bool download, bool canResume, int64_t localSize, int64_t remoteSize);

// The answer for one file: the answer given for all when there is one and
// it fits this file, the asked answer otherwise (and remembered). A resume
// for all does not fit a file resume is not offered for: where both sizes
// are known and equal there is nothing to do (logged, skipped); any other
// such file is asked about on its own, and its answer stands for that file
// only, unless "全部" is ticked again. Returns "Overwrite", "Resume" or
// "Cancel".
std::string DecideFileExists(TRunState& state, const TFileExistsQuestion& question, const TFileExistsAsk& ask,
                             const std::function<void(const std::string&)>& log);

// The question for the client's current transfer, from its listing and the
// local file. An upload's remote size is the one the client goes by (the
// server's SIZE answer, or the size the upload's caller knew), and resume
// is offered only with it.
TFileExistsQuestion CurrentFileExistsQuestion(const TTransferContext& context);

// The answer to the client's file-exists need. A download onto a local
// symlink is skipped without a question: it never writes through a link.
std::string AnswerFileExists(TTransferContext& context);

// What the run knows of a remote name in the client's current folder: its
// listing's entry (none in a folder made just now), or what this run has
// sent by exactly that name since (`listed` tells), which is newer.
TListedFile KnownRemoteFile(const TSkiff& client, const TListedNames& listed, const std::string& remoteName);

// For an upload over a name the server may hold (in the listing, a dot name
// the listing may leave out, or sent by this run) that the client cannot
// ask about (the server lacks REST, so the client sends no SIZE), the same
// question is asked here, with `remote` as the run knows it and nothing to
// resume. True when the upload may go ahead.
bool MayUploadOverListed(TTransferContext& context, const TListedFile& remote, const std::string& localFile);

} // namespace lb
