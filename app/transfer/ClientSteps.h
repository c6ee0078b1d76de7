// The one way a run drives the client: call one command, wait on the event
// loop until the client is idle again, and tell whether it went well. A
// call the client would refuse (not connected, still busy) is not made and
// counts as failed, so no success flag of an earlier command is ever taken
// for this one's.
#pragma once

#include "engine/FtpTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lb {

struct TScriptText;
struct TTransferContext;

class TClientSteps {
public:
    explicit TClientSteps(TTransferContext& context);
    ~TClientSteps();
    TClientSteps(const TClientSteps&) = delete;
    TClientSteps& operator=(const TClientSteps&) = delete;

    TTransferContext& Context() const { return FContext; }
    bool Stopped() const;

    // Each is true only when the server accepted the command.
    bool ChangeDirectory(const std::string& absolutePath);
    bool List(TListNames names = TListNames::Shown);
    bool MakeDirectory(const std::string& path);
    bool RemoveDirectory(const std::string& path);
    bool DeleteFile(const std::string& path);
    // False when the transfer failed; a file the user chose to skip is not
    // a failure.
    bool Download(const std::string& remoteFile, const std::string& localFile);
    // `listedNew`: the current folder's fresh listing holds no such name;
    // otherwise the server may hold it, and `listedSize` is the size the
    // listing (or this run) gives it, -1 when none.
    bool Upload(const std::string& localFile, const std::string& remoteFile, bool listedNew = false,
                int64_t listedSize = -1);

    // Makes the folder current with a fresh listing of it; sends nothing
    // when that is already so (asked for the same names) and nothing was
    // changed on the server since.
    bool EnterListed(const std::string& absolutePath, TListNames names = TListNames::Shown);
    // The client's lists were asked for the dot names too: not what the
    // folder view shows of the folder.
    bool HoldsHiddenListing() const { return !ListedFolder.empty() && ListedNames == TListNames::Hidden; }

private:
    // Runs the call and waits; false when the client refused it or
    // reported an error meanwhile.
    bool Run(const std::function<bool()>& call);
    // Logs `line` with the file's name when the last step lost the connection.
    void TellCutOff(const TScriptText& line, const std::string& localFile) const;

    TTransferContext& FContext;
    int ErrorSlot = -1;
    int ErrorCount = 0;
    // The connection was lost while the last step ran.
    bool LostInStep = false;
    // The folder whose listing the client holds, fresh; empty when unknown.
    std::string ListedFolder;
    TListNames ListedNames = TListNames::Shown;
};

} // namespace lb
