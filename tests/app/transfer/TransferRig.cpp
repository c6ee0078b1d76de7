/*
 * Builds the rig's two halves: callbacks that turn what the client and the transfer code do into
 * lists a test can compare, and helpers that turn folder trees into maps and back. The constructor
 * installs the callbacks, but the client has no port until Start has the server running, and
 * Remote reads Server, so both need a successful Start first. MakeTree and TreeOf share one map
 * form, so a whole tree is checked with one equality.
 */
#include "TransferRig.h"

#include "support/TestUtil.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace lb::test {

// The callbacks capture this, so the rig must stay at one address while the client or the context
// can call them.
TransferRig::TransferRig()
{
    Client.SetServer("127.0.0.1");
    Client.Passive = true;
    Client.RetryInterval = 0;
    // Only need 3 gets an answer; for the others value stays as it came in.
    Client.OnFtpNeedInfo = [this](QObject*, TSkiffInfoNeeded need, std::string& value) {
        if (need == 3)
            value = AnswerFileExists(Context);
    };
    Client.OnFtpInfo = [this](QObject*, FtpInfo info, const std::string& text) {
        if (info == 4)
            Commands.push_back(text);
    };
    Context.Hooks.AddLogLine = [this](const std::string& line) { LogLines.push_back(line); };
    Context.Hooks.SetStatusText = [this](const std::string& text) { StatusTexts.push_back(text); };
    // Reads back the last path SetLocalPath stored, so the two act as one pane and LocalPaths
    // keeps its history.
    Context.Hooks.LocalPath = [this] { return LocalPaths.empty() ? std::string() : LocalPaths.back(); };
    Context.Hooks.SetLocalPath = [this](const std::string& path) { LocalPaths.push_back(path); };
    Context.Hooks.AskFileExists = [this](const TFileExistsQuestion& question) {
        Questions.push_back(question);
        if (Answers.empty())
            return TFileExistsAnswer{};
        // Copied out first, because pop_front destroys the element that front() refers to.
        const TFileExistsAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    };
}

bool TransferRig::Start(std::string* whyNot)
{
    Server = VsftpdServer::Start(whyNot);
    if (!Server)
        return false;
    Client.Port = Server->Port();
    Client.Connect();
    // Waits for both flags, so that a test's first command does not meet a client still busy with
    // the login.
    if (!WaitFor([this] { return Client.LoggedIn && !Client.Busy; }, 10000)) {
        *whyNot = "no login to vsftpd";
        return false;
    }
    return true;
}

std::string TransferRig::Remote(const std::string& relative) const { return Server->UploadDir() + "/" + relative; }

bool TransferRig::Sent(const std::string& prefix) const
{
    for (const std::string& command : Commands)
        if (command.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty file, read
// as "".
std::string ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

std::map<std::string, std::string> TreeOf(const std::string& root)
{
    std::map<std::string, std::string> tree;
    std::function<void(const std::string&)> walk = [&](const std::string& relative) {
        const std::string folder = relative.empty() ? root : root + "/" + relative;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string rel = relative.empty() ? name : relative + "/" + name;
            const std::string full = root + "/" + rel;
            // lstat describes the link itself; stat would report its target, and walk could then
            // loop through a link to "..".
            struct stat info {};
            ::lstat(full.c_str(), &info);
            if (S_ISLNK(info.st_mode)) {
                char target[4096] = {};
                // readlink writes no end mark, so the length comes from n; a failed call gives "->
                // " with no target.
                const ssize_t n = ::readlink(full.c_str(), target, sizeof target - 1);
                tree[rel] = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
            } else if (S_ISDIR(info.st_mode)) {
                tree[rel + "/"] = "";
                walk(rel);
            } else if (S_ISREG(info.st_mode)) {
                tree[rel] = ReadFile(full);
            } else {
                tree[rel] = "<special>";
            }
        }
        ::closedir(dir);
    };
    walk("");
    return tree;
}

void MakeTree(const std::string& root, const std::map<std::string, std::string>& tree)
{
    QDir().mkpath(QString::fromStdString(root));
    ::chmod(root.c_str(), 0777);
    // The map is sorted, so "t/" comes before "t/a.txt" and a folder exists before its files are
    // written. Files already there are overwritten, but an existing link fails the assertion.
    for (const auto& [path, content] : tree) {
        const std::string full = root + "/" + path;
        if (path.back() == '/') {
            QDir().mkpath(QString::fromStdString(full));
            ::chmod(full.c_str(), 0777);
        } else if (content.rfind("-> ", 0) == 0) {
            ASSERT_EQ(::symlink(content.substr(3).c_str(), full.c_str()), 0) << full;
        } else {
            QFile file(QString::fromStdString(full));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full;
            file.write(content.data(), static_cast<qint64>(content.size()));
            file.close();
            ::chmod(full.c_str(), 0666);
        }
    }
}

} // namespace lb::test
