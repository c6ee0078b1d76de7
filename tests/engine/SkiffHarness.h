// A client wired to record everything it reports, for protocol tests
// against the scripted fake server.
#pragma once

#include "engine/Ftp.h"
#include "support/FakeFtpServer.h"
#include "support/TestUtil.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lb::test {

struct SkiffHarness {
    TSkiff Client;
    std::vector<std::pair<int, std::string>> Infos;
    std::vector<std::pair<int, std::string>> Errors;
    std::vector<std::string> Events;
    int Quits = 0;

    explicit SkiffHarness(uint16_t port)
    {
        Client.SetServer("127.0.0.1");
        Client.Port = port;
        Client.RetryInterval = 0;
        Client.OnFtpInfo = [this](QObject*, FtpInfo code, const std::string& text) { Infos.emplace_back(code, text); };
        Client.OnFtpError = [this](QObject*, FtpError code, const std::string& text) {
            Errors.emplace_back(code, text);
            Events.push_back("error " + std::to_string(code));
        };
        Client.OnFtpReady = [this](QObject*) { Events.push_back("ready"); };
        Client.OnLoggedIn = [this](QObject*) { Events.push_back("loggedin"); };
        Client.OnFtpQuit = [this](QObject*) {
            ++Quits;
            Events.push_back("quit");
        };
    }

    int CountInfo(int code) const
    {
        int n = 0;
        for (const auto& info : Infos)
            n += info.first == code;
        return n;
    }
    bool HasInfo(int code, const std::string& text) const
    {
        for (const auto& info : Infos)
            if (info.first == code && info.second == text)
                return true;
        return false;
    }
    bool ConnectAndWait(int timeoutMs = 5000)
    {
        Client.Connect();
        return WaitFor([this] { return Client.LoggedIn; }, timeoutMs);
    }
};

// The whole content of a local file; "<missing>" when it cannot be read.
inline std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

inline void WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Waits for the fake server's script to end while the client keeps running.
inline bool ServerDone(FakeFtpServer& server, int timeoutMs)
{
    return WaitFor([&server] { return server.WaitDone(0); }, timeoutMs);
}

// The exchange of a client whose server cannot resume and whose server type
// is already known, or (given a SYST reply) asked.
inline FakeFtpServer& AddPlainLogin(FakeFtpServer& server, const std::string& systReply = {})
{
    server.Reply("220 ready")
        .Expect("USER anonymous")
        .Reply("331 send password")
        .ExpectPrefix("PASS ")
        .Reply("230 logged in");
    if (!systReply.empty())
        server.Expect("SYST").Reply(systReply);
    return server.Expect("REST 100")
        .Reply("500 no")
        .Expect("PWD")
        .Reply("257 \"/home\" is current");
}

// A passive client (no listing cache) logged in on a scripted server with
// the plain login (with SYST when a reply for it is given), and a temporary
// folder for its local files. Each test adds the script after the login,
// then starts the rig.
struct PassiveRig {
    FakeFtpServer Server;
    std::unique_ptr<SkiffHarness> H;
    QTemporaryDir Dir;
    std::string SystReply;

    explicit PassiveRig(std::string systReply = {}) : SystReply(std::move(systReply)) { AddPlainLogin(Server, SystReply); }
    TSkiff& Client() { return H->Client; }
    QString Local(const char* name) const { return Dir.filePath(QString::fromUtf8(name)); }
    bool Idle(int ms = 5000)
    {
        return WaitFor([this] { return !H->Client.Busy; }, ms);
    }

protected:
    // Starts the server and logs the client in; `wire` sets the client's
    // handlers up first.
    void StartLoggedIn(const std::function<void(TSkiff&)>& wire)
    {
        Server.Start();
        H = std::make_unique<SkiffHarness>(Server.Port());
        H->Client.ServerType = SystReply.empty() ? ftpstUNIX : ftpstAutoDetect;
        H->Client.Passive = true;
        H->Client.Cache = false;
        wire(H->Client);
        ASSERT_TRUE(H->ConnectAndWait()) << Server.Failures();
    }
};

} // namespace lb::test
