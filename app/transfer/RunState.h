// The run the main window has going, its stop flags and the file-exists
// answer given for all files; and the guard that starts and ends a run.
#pragma once

#include "app/queue/QueueModel.h"
#include "app/transfer/ClientSteps.h"
#include "app/transfer/PaneReturn.h"

#include <cstdint>
#include <map>
#include <string>

namespace lb {

struct TTransferContext;

enum class TRunMode : uint8_t {
    Idle = 0,
    RemoteRename = 1,
    RemoteDelete = 2,
    RemoteMove = 3,
    Upload = 4,
    Download = 5,
    Queue = 6,
};

struct TRunState {
    TRunMode RunMode = TRunMode::Idle;
    // The user's stop, of a transfer or of a delete run.
    bool StopTransfer = false;
    bool StopDelete = false;
    // The connection ended under the run: it stops as for the user's stop,
    // but what it cut off is a failure to tell, not a choice.
    bool ConnectionLost = false;
    bool OverwriteForAll = false;
    // "Overwrite", "Resume" or "Cancel": the last answer, used for every
    // later file while OverwriteForAll is set.
    std::string OverwriteAnswer;
    // The upload under way: a name the server lists, or the run sent, that
    // differs from its own only in letter case (the server's bytes).
    std::string UploadOtherCase;
    // The server folders this run's uploads went into (their paths as
    // shown, letter case folded), each with the local folder that went.
    std::map<std::string, std::string> UploadFolders;
    // The queue row being transferred, for the stop command to mark.
    TQueueHandle QueueItem = NoQueueRow;
    // What went wrong in the run so far, for the text its end shows.
    int FailedRows = 0;
    int EntriesLeft = 0; // remote entries a delete run could not remove
    // The entries a delete run was given, and those of them that went.
    int EntriesChosen = 0;
    int EntriesRemoved = 0;
    bool Broken = false; // a step failed unexpectedly, or the run could not go back

    bool Running() const { return RunMode != TRunMode::Idle; }
    bool UserStopped() const { return RunMode == TRunMode::RemoteDelete ? StopDelete : StopTransfer; }
    bool StopRequested() const { return ConnectionLost || UserStopped(); }
};

// Tells that the connection ended under a run other than a transfer: the
// log, the status bar and a box say `text`.
void TellConnectionCut(const TTransferContext& context, const std::string& text);

// Starts a run: its mode, cleared stop flags and answer-for-all, the
// client's listing cache off (walks decide on fresh listings), the log on,
// the queue held still; and the one way the run drives the client. Its end
// takes both panes back where the user was and restores all of that on
// every path, an exception included. A transfer run shows "完成" only when nothing in it
// failed, otherwise what went wrong; a delete run that left entries behind
// tells how many, and one the connection ended under how many of the chosen
// entries went.
class TRunGuard {
public:
    TRunGuard(TTransferContext& context, TRunMode mode);
    ~TRunGuard();
    TRunGuard(const TRunGuard&) = delete;
    TRunGuard& operator=(const TRunGuard&) = delete;

    TClientSteps& Steps() { return FSteps; }

private:
    void ClearAnswers();
    void TellOutcome(bool threw) const;

    TTransferContext& Context;
    TRunMode Mode;
    bool SavedCache;
    bool ConnectedAtStart;
    int ExceptionsAtStart;
    TClientSteps FSteps;
    TPaneReturn FReturn;
};

} // namespace lb
