// What a transfer run works with: the client, the window's run state, the
// queue, and the window's side as callbacks (each may be left empty).
#pragma once

#include "app/lang/ScriptText.h"
#include "app/queue/QueueModel.h"
#include "app/transfer/FileExists.h"
#include "app/transfer/RunState.h"
#include "engine/FtpTypes.h"

#include <functional>
#include <string>

namespace lb {

class TSkiff;

struct TTransferHooks {
    // The status bar's text ("完成" when a transfer run ends).
    std::function<void(const std::string&)> SetStatusText;
    // The status bar without the last run's end, as a transfer run starts.
    std::function<void()> ClearStatusText;
    // The progress gauge, speed text and progress timer go away.
    std::function<void()> EndProgress;
    // The protocol log: its switch and its status lines.
    std::function<void(bool)> SetLogging;
    std::function<void(const std::string&)> AddLogLine;
    // The local pane follows the walk: the folder it shows, going there,
    // reading it again.
    std::function<std::string()> LocalPath;
    std::function<void(const std::string&)> SetLocalPath;
    std::function<void()> PopulateLocal;
    // The file-exists question, answered by the window's dialog.
    TFileExistsAsk AskFileExists;
    // A failure the user must see at the end of a run (a message box).
    std::function<void(const std::string&)> TellFailure;
};

struct TTransferContext {
    TSkiff& Client;
    TRunState& State;
    TQueueModel& Queue;
    TTransferHooks Hooks;
    bool SimpleLanguage = true;

    void Log(const std::string& line) const
    {
        if (Hooks.AddLogLine)
            Hooks.AddLogLine(line);
    }
    // A log line in the interface's script about one local path, shown
    // as the panes show it (each component read on its own).
    void Log(const TScriptText& text, const std::string& about) const;
    // The same about a name the server listed: it reads the way the folder
    // that lists it spells names (`encoding`), which need not be the
    // client's current folder (a walk has moved on).
    void LogRemote(const TScriptText& text, TNameEncoding encoding, const std::string& remoteName) const;
    // The local pane follows the run only to show where it is: a folder
    // the pane cannot show is no reason to end the run.
    void ShowLocal(const std::string& path) const;
};

} // namespace lb
