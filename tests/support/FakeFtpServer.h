// A scripted FTP peer for exact protocol tests. The script is built before
// Start() and then runs in the server's own thread on blocking POSIX sockets
// bound to 127.0.0.1 on a free port. Every line the client sends is recorded;
// a line that does not match the script is recorded as a failure, never a
// crash. The destructor stops the thread promptly whatever the client does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lb::test {

class FakeFtpServer {
public:
    FakeFtpServer();
    ~FakeFtpServer();
    FakeFtpServer(const FakeFtpServer&) = delete;
    FakeFtpServer& operator=(const FakeFtpServer&) = delete;

    // --- control connection steps ---
    // Waits for the next control connection, closing the current one. The
    // script starts with an implicit Accept for the first connection.
    FakeFtpServer& Accept();
    // Sends the bytes exactly as given, in one write.
    FakeFtpServer& Send(std::string bytes);
    // Sends `text` followed by CR LF.
    FakeFtpServer& Reply(const std::string& text);
    // Sends each part in its own write, pausing `delayMs` between parts.
    FakeFtpServer& SendSplit(std::vector<std::string> parts, int delayMs);
    // Waits for the next line (without CR LF) and compares it exactly.
    FakeFtpServer& Expect(std::string line);
    FakeFtpServer& ExpectPrefix(std::string prefix);
    FakeFtpServer& ExpectAny();
    // Waits until the client closes the control connection; lines sent
    // before that are skipped (they stay in Lines()).
    FakeFtpServer& ExpectClosed();
    // Waits `ms` while still reading the control connection.
    FakeFtpServer& Pause(int ms);
    // Closes the control connection.
    FakeFtpServer& Close();
    // Sends `text` followed by CR LF and the end of the stream in one
    // segment, so that the close is already there when the client reads the
    // reply, as from a server that says its last words and exits. Lines the
    // client still sends are read and recorded (Expect, Pause, Lines()).
    FakeFtpServer& ReplyAndEnd(const std::string& text);
    // Stops (and resumes) reading the control connection. A script holding
    // StopReading gets a small receive buffer, so the client's sends soon
    // would block.
    FakeFtpServer& StopReading();
    FakeFtpServer& ResumeReading();
    // Waits until `count` urgent (out-of-band) bytes have arrived in total
    // on this run; normal data keeps being read meanwhile.
    FakeFtpServer& ExpectUrgent(std::size_t count);

    // --- data connection steps ---
    // Opens a listening data socket on 127.0.0.1, free port.
    FakeFtpServer& PassiveListen();
    // Replies "227 Entering Passive Mode (127,0,0,1,p1,p2)" for that socket.
    FakeFtpServer& ReplyPasv();
    // Replies `text` after replacing "{p1}", "{p2}" and "{port}" with the
    // listening data port, e.g. "227 Entering Passive Mode (10,0,0,9,{p1},{p2})".
    FakeFtpServer& ReplyPasvWith(std::string text);
    // Connects to the address and port of the last PORT line received.
    FakeFtpServer& ActiveConnect();
    // Accepts one connection on the listening data socket.
    FakeFtpServer& DataAccept();
    // Sends on the data connection. A client that closes the data connection
    // early ends the send without a failure (see DataBytesSent()).
    FakeFtpServer& DataSend(std::string bytes);
    FakeFtpServer& DataSendSlow(std::string bytes, std::size_t chunk, int delayMs);
    // Reads the data connection until end of stream or a reset (see
    // ReceivedData()).
    FakeFtpServer& DataReceiveAll();
    FakeFtpServer& DataClose();

    // How long one step waits for the client (default 10 s); before Start().
    void SetStepTimeout(int ms);
    void Start();

    // --- results (thread-safe) ---
    uint16_t Port() const;
    std::vector<std::string> Lines() const;
    // Waits for the script's end; true when every step ran.
    bool WaitDone(int timeoutMs);
    // Empty when the whole script matched; otherwise one line per problem.
    std::string Failures() const;
    // Each urgent byte received, one string of one byte per entry.
    std::vector<std::string> UrgentData() const;
    std::string ReceivedData() const;
    // The last DataReceiveAll ended on a reset rather than the end of the
    // stream: the client cut the transfer instead of ending it.
    bool DataEndedByReset() const;
    uint64_t DataBytesSent() const;

private:
    struct Step {
        std::string name;
        std::function<bool()> run; // false ends the script
    };

    FakeFtpServer& Add(std::string name, std::function<bool()> run);
    void Run();
    bool Fail(const std::string& what);

    // Waits up to `timeoutMs` until `fd` reports one of `events` (fd < 0:
    // none) or `done` holds, reading the control connection meanwhile.
    // Returns false on time-out or stop.
    bool Serve(int timeoutMs, int fd, short events, const std::function<bool()>& done = {});
    void ReadControl(short revents);
    void TakeLines();
    bool NextLine(std::string* line);
    bool SendAll(int fd, const std::string& bytes, bool peerMayClose);
    bool DoAccept();
    bool DoActiveConnect();
    bool DoDataAccept();
    bool DoDataReceiveAll();
    void CloseFd(int& fd);

    std::vector<Step> steps_;
    std::size_t currentStep_ = 0;
    int stepTimeoutMs_ = 10000;
    bool smallReceiveBuffer_ = false;

    // Owned by the server thread once started.
    int listenFd_ = -1;
    int controlFd_ = -1;
    int pasvFd_ = -1;
    int dataFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    uint16_t pasvPort_ = 0;
    bool reading_ = true;
    bool controlEof_ = false;
    std::string inBuffer_;
    std::deque<std::string> pending_;
    std::string lastPortArgs_;

    std::thread thread_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    std::condition_variable doneCv_;
    bool done_ = false;
    bool ranToEnd_ = false;
    std::vector<std::string> lines_;
    std::vector<std::string> failures_;
    std::vector<std::string> urgent_;
    std::string received_;
    bool dataReset_ = false;
    uint64_t dataBytesSent_ = 0;
};

} // namespace lb::test
