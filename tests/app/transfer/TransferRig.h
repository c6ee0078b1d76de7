// A transfer context over a real vsftpd on 127.0.0.1, with the window's
// side recorded: log lines, status texts, local-pane moves and the
// file-exists questions (answered from a script; an empty script answers
// like Escape).
#pragma once

#include "app/transfer/FileExists.h"
#include "app/transfer/TransferContext.h"
#include "engine/Ftp.h"
#include "support/RealFtpServers.h"
#include "support/TestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lb::test {

struct TransferRig {
    std::unique_ptr<VsftpdServer> Server;
    TSkiff Client;
    TRunState State;
    TQueueModel Queue;
    TTransferContext Context{Client, State, Queue, {}, true};
    std::vector<std::string> LogLines;
    std::vector<std::string> StatusTexts;
    std::vector<std::string> LocalPaths;
    std::vector<TFileExistsQuestion> Questions;
    std::deque<TFileExistsAnswer> Answers;
    std::vector<std::string> Commands; // every command the client sent

    TransferRig();
    // Starts vsftpd and logs in anonymously; the reason when it could not.
    bool Start(std::string* whyNot);
    // Root()/upload/<relative>.
    std::string Remote(const std::string& relative) const;
    bool Sent(const std::string& prefix) const;
};

// A test with a rig logged in to its own vsftpd and a local temporary
// folder; skipped (failed under CI) without vsftpd.
class RigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const bool started = Rig.Start(&why);
        LB_REQUIRE_SERVER(started, why);
        Local = Temp.path().toStdString();
    }
    // Goes to the folder and lists it, as the remote pane would show it.
    void ShowRemote(const std::string& folder)
    {
        Rig.Client.ChangeDirectory(folder);
        ASSERT_TRUE(WaitFor([this] { return !Rig.Client.Busy; }));
        Rig.Client.List();
        ASSERT_TRUE(WaitFor([this] { return !Rig.Client.Busy; }));
        ASSERT_EQ(Rig.Client.CurrentDirectory, folder);
    }

    TransferRig Rig;
    QTemporaryDir Temp;
    std::string Local;
};

// Files as path -> bytes, folders as "path/" -> "", links as path -> "-> target".
std::map<std::string, std::string> TreeOf(const std::string& root);
// Writes a tree from the same form; folders get mode 0777 so that the
// server's anonymous user may change them.
void MakeTree(const std::string& root, const std::map<std::string, std::string>& tree);
std::string ReadFile(const std::string& path);

} // namespace lb::test
