// Where the user was as a run began, and the way back there as it ends. A
// run that walks folders moves the client and the local pane with it; at its
// end, however it ends (done, the user's stop, a lost connection, an
// exception), both panes go back to the folders they showed. A folder that
// is gone by then gives way to the nearest folder above it that is there.
#pragma once

#include <string>

namespace lb {

class TClientSteps;

class TPaneReturn {
public:
    // Takes note of the client's folder and the local pane's.
    explicit TPaneReturn(TClientSteps& steps);
    // Both panes back where they were. A remote pane that finds no way back
    // while the connection lasts marks the run broken; one whose connection
    // ended stays as the end left it.
    void Return();

private:
    void ReturnRemote();
    void ReturnLocal();

    TClientSteps& Steps;
    std::string RemoteFolder;
    std::string LocalFolder;
};

// `path` when it is a local folder, else the nearest folder above it that
// is; empty when none is.
std::string NearestLocalFolder(std::string path);

} // namespace lb
