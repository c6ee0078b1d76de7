// A client wired to record everything it reports, for protocol tests
// against the scripted fake server.
#pragma once

#include "engine/Ftp.h"
#include "support/FakeFtpServer.h"
#include "support/TestUtil.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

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

// The exchange of a client whose server type is already known (no SYST)
// and whose server cannot resume.
inline FakeFtpServer& AddPlainLogin(FakeFtpServer& server)
{
    return server.Reply("220 ready")
        .Expect("USER anonymous")
        .Reply("331 send password")
        .ExpectPrefix("PASS ")
        .Reply("230 logged in")
        .Expect("REST 100")
        .Reply("500 no")
        .Expect("PWD")
        .Reply("257 \"/home\" is current");
}

} // namespace lb::test
