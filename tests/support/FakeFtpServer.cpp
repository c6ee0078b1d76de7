/*
 * Plays the server side of an FTP session from a prepared script: builder calls queue closures,
 * Start() launches one thread, and Run() executes them in order until one returns false or a stop
 * is requested. Steps wait for the client through Serve(), which also reads the control
 * connection, so commands are recorded while a data transfer is under way. Received bytes pass
 * through ReadControl() and TakeLines() into pending_ for the Expect steps and lines_ for the
 * test. Results that change during the run are guarded by mutex_; parsing state belongs to the
 * server thread alone. A wrong line is noted and the script goes on, while a time-out on the
 * client ends it.
 */
#include "support/FakeFtpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lb::test {
namespace {

using Clock = std::chrono::steady_clock;

// Small enough that a client's sends would block after a few kilobytes once
// the server stops reading.
constexpr int kSmallReceiveBuffer = 4096;

// Takes the port in host order. Port 0 leaves the choice to bind().
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// A listening socket on 127.0.0.1 with a port chosen by the system.
int ListenOnFreePort(uint16_t* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr = Loopback(0);
    socklen_t len = sizeof addr;
    // The port is known only after bind(), so getsockname() reads it back. As the socket already
    // listens, a client may connect before accept4() is called and waits in the backlog.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// Without this, Nagle's algorithm could hold back a small write until the previous one is
// acknowledged, blurring the timing of SendSplit and DataSendSlow.
void SetNoDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at each position and the loop would not
// end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "h1,h2,h3,h4,p1,p2" into an address; false when malformed.
bool ParseHostPort(const std::string& args, sockaddr_in* addr)
{
    unsigned v[6];
    char tail = 0;
    // The extra %c catches trailing text: "127,0,0,1,4,1" converts six items, "127,0,0,1,4,1x"
    // seven, and only six is accepted.
    if (std::sscanf(args.c_str(), "%u,%u,%u,%u,%u,%u%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) != 6)
        return false;
    // Each part has to fit in a byte before the parts are combined. With 4 and 1 at the end, the
    // port is 4 * 256 + 1 = 1025.
    for (unsigned part : v)
        if (part > 255)
            return false;
    *addr = Loopback(static_cast<uint16_t>(v[4] * 256 + v[5]));
    // Loopback() filled in the family and port; the address becomes the one the client named, e.g.
    // 127,0,0,1 gives 0x7F000001 before htonl().
    addr->sin_addr.s_addr = htonl((v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3]);
    return true;
}

} // namespace

// Listening starts here rather than in Start(), so Port() is usable while the script is still
// being built. Problems are recorded instead of thrown, and Run() then skips the script. No lock
// is needed because the thread does not exist yet.
FakeFtpServer::FakeFtpServer()
{
    listenFd_ = ListenOnFreePort(&port_);
    if (listenFd_ < 0)
        failures_.push_back(std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno));
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0)
        failures_.push_back(std::string("cannot create the stop pipe: ") + std::strerror(errno));
}

FakeFtpServer::~FakeFtpServer()
{
    // The byte in the pipe wakes a poll() in progress. Nothing reads it, so the pipe stays
    // readable and later waits end at once too.
    stop_ = true;
    if (stopPipe_[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const auto written = ::write(stopPipe_[1], &wake, 1);
    }
    if (thread_.joinable())
        thread_.join();
    // Only after the join, since the thread uses these descriptors until it ends.
    for (int* fd : {&dataFd_, &pasvFd_, &controlFd_, &listenFd_, &stopPipe_[0], &stopPipe_[1]})
        CloseFd(*fd);
}

// ---------------------------------------------------------------- script

FakeFtpServer& FakeFtpServer::Add(std::string name, std::function<bool()> run)
{
    // The server thread walks steps_ without a lock, so the list must not change once it runs. The
    // thread stays joinable after the script has ended, so late steps are refused then as well.
    if (thread_.joinable()) {
        std::lock_guard lock(mutex_);
        failures_.push_back("step " + name + " added after Start(), ignored");
    } else {
        steps_.push_back({std::move(name), std::move(run)});
    }
    return *this;
}

FakeFtpServer& FakeFtpServer::Accept()
{
    return Add("Accept", [this] { return DoAccept(); });
}

FakeFtpServer& FakeFtpServer::Send(std::string bytes)
{
    return Add("Send " + Quoted(bytes), [this, bytes] { return SendAll(controlFd_, bytes, false); });
}

FakeFtpServer& FakeFtpServer::Reply(const std::string& text)
{
    return Send(text + "\r\n");
}

FakeFtpServer& FakeFtpServer::SendSplit(std::vector<std::string> parts, int delayMs)
{
    return Add("SendSplit", [this, parts, delayMs] {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Serve() returns false when the delay has simply elapsed, so only a false together
            // with stop_ ends the step.
            if (i > 0 && !Serve(delayMs, -1, 0) && stop_)
                return false;
            if (!SendAll(controlFd_, parts[i], false))
                return false;
        }
        return true;
    });
}

FakeFtpServer& FakeFtpServer::Expect(std::string line)
{
    return Add("Expect " + Quoted(line), [this, line] {
        std::string got;
        if (!NextLine(&got))
            return false;
        // The result of Fail() is dropped on purpose: the wrong line is consumed and the script
        // continues with the next step.
        if (got != line)
            Fail("got " + Quoted(got));
        return true;
    });
}

FakeFtpServer& FakeFtpServer::ExpectPrefix(std::string prefix)
{
    return Add("ExpectPrefix " + Quoted(prefix), [this, prefix] {
        std::string got;
        if (!NextLine(&got))
            return false;
        // compare() limits the length to what `got` holds, so a line shorter than the prefix
        // counts as a mismatch.
        if (got.compare(0, prefix.size(), prefix) != 0)
            Fail("got " + Quoted(got));
        return true;
    });
}

FakeFtpServer& FakeFtpServer::ExpectAny()
{
    return Add("ExpectAny", [this] {
        std::string got;
        return NextLine(&got);
    });
}

FakeFtpServer& FakeFtpServer::ExpectClosed()
{
    return Add("ExpectClosed", [this] {
        // controlEof_ is set only by reading, so this cannot succeed while StopReading is in
        // force.
        if (!Serve(stepTimeoutMs_, -1, 0, [this] { return controlEof_; }))
            return Fail(stop_ ? "stopped" : "time-out; the client kept the connection open");
        pending_.clear();
        return true;
    });
}

FakeFtpServer& FakeFtpServer::Pause(int ms)
{
    return Add("Pause", [this, ms] { return Serve(ms, -1, 0) || !stop_; });
}

FakeFtpServer& FakeFtpServer::Close()
{
    return Add("Close", [this] {
        if (controlFd_ >= 0)
            ::shutdown(controlFd_, SHUT_RDWR);
        // At -1 Serve() leaves the control connection out of its poll. Lines already in pending_
        // can still be expected until the next Accept.
        CloseFd(controlFd_);
        return true;
    });
}

FakeFtpServer& FakeFtpServer::ReplyAndEnd(const std::string& text)
{
    return Add("ReplyAndEnd " + Quoted(text), [this, text] {
        // Corked, the reply waits in the send queue, and the end of the
        // stream is added to its segment instead of following in its own.
        const int on = 1, off = 0;
        ::setsockopt(controlFd_, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
        // The result is kept until the end so that the shutdown and the uncorking happen even
        // after a failed send. SHUT_WR ends only the sending direction.
        const bool sent = SendAll(controlFd_, text + "\r\n", false);
        ::shutdown(controlFd_, SHUT_WR);
        ::setsockopt(controlFd_, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
        return sent;
    });
}

FakeFtpServer& FakeFtpServer::StopReading()
{
    // Set while the script is built, not when the step runs: Start() must shrink the buffer before
    // the connection is accepted.
    smallReceiveBuffer_ = true;
    return Add("StopReading", [this] {
        reading_ = false;
        return true;
    });
}

FakeFtpServer& FakeFtpServer::ResumeReading()
{
    return Add("ResumeReading", [this] {
        reading_ = true;
        return true;
    });
}

FakeFtpServer& FakeFtpServer::ExpectUrgent(std::size_t count)
{
    return Add("ExpectUrgent " + std::to_string(count), [this, count] {
        // Serve() calls this without holding mutex_, which is not recursive. The count covers the
        // whole run: ExpectUrgent(2) after ExpectUrgent(1) waits for one more byte.
        auto arrived = [this, count] {
            std::lock_guard lock(mutex_);
            return urgent_.size() >= count;
        };
        if (!Serve(stepTimeoutMs_, -1, 0, arrived))
            return Fail(stop_ ? "stopped" : "time-out; urgent bytes so far: " + std::to_string(UrgentData().size()));
        return true;
    });
}

FakeFtpServer& FakeFtpServer::PassiveListen()
{
    return Add("PassiveListen", [this] {
        // Each call replaces the previous listener, and pasvPort_ then holds the port that the
        // next ReplyPasv announces.
        CloseFd(pasvFd_);
        pasvFd_ = ListenOnFreePort(&pasvPort_);
        return pasvFd_ >= 0 || Fail(std::string("cannot listen: ") + std::strerror(errno));
    });
}

FakeFtpServer& FakeFtpServer::ReplyPasv()
{
    return ReplyPasvWith("227 Entering Passive Mode (127,0,0,1,{p1},{p2})");
}

FakeFtpServer& FakeFtpServer::ReplyPasvWith(std::string text)
{
    return Add("ReplyPasvWith " + Quoted(text), [this, text] {
        if (pasvFd_ < 0)
            return Fail("no PassiveListen before");
        std::string line = text;
        // Filled in when the step runs, because the port is unknown while the script is built.
        // Port 50000 becomes p1 = 195 and p2 = 80, as 195 * 256 + 80 = 50000.
        ReplaceAll(line, "{p1}", std::to_string(pasvPort_ / 256));
        ReplaceAll(line, "{p2}", std::to_string(pasvPort_ % 256));
        ReplaceAll(line, "{port}", std::to_string(pasvPort_));
        return SendAll(controlFd_, line + "\r\n", false);
    });
}

FakeFtpServer& FakeFtpServer::ActiveConnect()
{
    return Add("ActiveConnect", [this] { return DoActiveConnect(); });
}

FakeFtpServer& FakeFtpServer::DataAccept()
{
    return Add("DataAccept", [this] { return DoDataAccept(); });
}

FakeFtpServer& FakeFtpServer::DataSend(std::string bytes)
{
    return Add("DataSend", [this, bytes] { return SendAll(dataFd_, bytes, true); });
}

FakeFtpServer& FakeFtpServer::DataSendSlow(std::string bytes, std::size_t chunk, int delayMs)
{
    return Add("DataSendSlow", [this, bytes, chunk, delayMs] {
        // A chunk of 0 would never advance, so it counts as 1. Ten bytes in chunks of 4 go out as
        // 4, 4 and 2.
        const std::size_t step = chunk == 0 ? 1 : chunk;
        for (std::size_t at = 0; at < bytes.size() && dataFd_ >= 0; at += step) {
            if (at > 0 && !Serve(delayMs, -1, 0) && stop_)
                return false;
            if (!SendAll(dataFd_, bytes.substr(at, step), true))
                return false;
        }
        return true;
    });
}

FakeFtpServer& FakeFtpServer::DataReceiveAll()
{
    return Add("DataReceiveAll", [this] { return DoDataReceiveAll(); });
}

FakeFtpServer& FakeFtpServer::DataClose()
{
    return Add("DataClose", [this] {
        CloseFd(dataFd_);
        return true;
    });
}

void FakeFtpServer::SetStepTimeout(int ms) { stepTimeoutMs_ = ms; }

void FakeFtpServer::Start()
{
    if (thread_.joinable())
        return;
    if (smallReceiveBuffer_ && listenFd_ >= 0) {
        // Inherited by the accepted control connection.
        ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &kSmallReceiveBuffer, sizeof kSmallReceiveBuffer);
    }
    // Starting the thread makes the steps and settings written so far visible to it, so they need
    // no lock.
    thread_ = std::thread([this] { Run(); });
}

// ---------------------------------------------------------------- results

uint16_t FakeFtpServer::Port() const { return port_; }

std::vector<std::string> FakeFtpServer::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

bool FakeFtpServer::WaitDone(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // The predicate covers a script that ended before this call as well as spurious wake-ups.
    // After a time-out ranToEnd_ is still false. True does not rule out mismatched lines; those
    // show in Failures().
    doneCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; });
    return ranToEnd_;
}

std::string FakeFtpServer::Failures() const
{
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& failure : failures_)
        all += failure + "\n";
    return all;
}

std::vector<std::string> FakeFtpServer::UrgentData() const
{
    std::lock_guard lock(mutex_);
    return urgent_;
}

bool FakeFtpServer::DataEndedByReset() const
{
    std::lock_guard lock(mutex_);
    return dataReset_;
}

std::string FakeFtpServer::ReceivedData() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

uint64_t FakeFtpServer::DataBytesSent() const
{
    std::lock_guard lock(mutex_);
    return dataBytesSent_;
}

// ---------------------------------------------------------------- thread

void FakeFtpServer::Run()
{
    bool ok = listenFd_ >= 0 && stopPipe_[0] >= 0;
    if (ok) {
        // No step has this index, so Fail() reports the problem as "first Accept".
        currentStep_ = SIZE_MAX;
        ok = DoAccept();
    }
    for (currentStep_ = 0; ok && currentStep_ < steps_.size() && !stop_; ++currentStep_)
        ok = steps_[currentStep_].run();
    std::lock_guard lock(mutex_);
    // Both parts are needed. The loop advances currentStep_ even past a failed step, so a failing
    // last step also reaches the size; a stop between steps leaves ok true but the index short.
    ranToEnd_ = ok && currentStep_ == steps_.size();
    done_ = true;
    doneCv_.notify_all();
}

// Always returns false, so a step can end the script with `return Fail(...)`. The caller must not
// hold mutex_, which is locked here.
bool FakeFtpServer::Fail(const std::string& what)
{
    std::string where = currentStep_ < steps_.size()
        ? "step " + std::to_string(currentStep_ + 1) + " (" + steps_[currentStep_].name + ")"
        : std::string("first Accept");
    std::lock_guard lock(mutex_);
    failures_.push_back(where + ": " + what);
    return false;
}

bool FakeFtpServer::Serve(int timeoutMs, int fd, short events, const std::function<bool()>& done)
{
    // A fixed deadline keeps a talkative client from extending the wait, since each pass polls
    // only for the time left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Checked before the stop flag and the clock, so a condition that already holds succeeds
        // without waiting.
        if (done && done())
            return true;
        if (stop_)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;

        pollfd fds[3] = {{stopPipe_[0], POLLIN, 0}, {-1, 0, 0}, {-1, 0, 0}};
        // After the end of the stream the socket would report readable at each poll and the loop
        // would spin, so it is left out. poll() ignores entries whose descriptor is -1.
        if (reading_ && controlFd_ >= 0 && !controlEof_)
            fds[1] = {controlFd_, POLLIN | POLLPRI, 0};
        if (fd >= 0)
            fds[2] = {fd, events, 0};
        if (::poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR)
            return Fail(std::string("poll: ") + std::strerror(errno));
        if (fds[0].revents != 0)
            return false;
        // Control input is handled before the result for `fd`, so lines that arrived together with
        // it are recorded before the step goes on.
        if (fds[1].revents != 0)
            ReadControl(fds[1].revents);
        // poll() also reports POLLERR and POLLHUP unasked, so true means only that `fd` is worth
        // trying; the caller's own send or recv brings out the error.
        if (fds[2].revents != 0)
            return true;
    }
}

void FakeFtpServer::ReadControl(short revents)
{
    if (revents & POLLPRI) {
        char byte = 0;
        // The urgent byte is kept apart from the normal stream and has to be fetched with MSG_OOB;
        // it never reaches inBuffer_.
        if (::recv(controlFd_, &byte, 1, MSG_OOB | MSG_DONTWAIT) == 1) {
            std::lock_guard lock(mutex_);
            urgent_.emplace_back(1, byte);
        }
    }
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        const ssize_t got = ::recv(controlFd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            inBuffer_.append(buffer, static_cast<std::size_t>(got));
            TakeLines();
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            // A real receive error counts as the end of the connection, just like an orderly
            // close.
            controlEof_ = true;
        }
    }
}

// Splits off complete lines and keeps the rest for the next read: "USER a\r\nPA" yields "USER a"
// and leaves "PA" in inBuffer_. A bare LF ends a line too.
void FakeFtpServer::TakeLines()
{
    for (std::size_t end = inBuffer_.find('\n'); end != std::string::npos; end = inBuffer_.find('\n')) {
        std::string line = inBuffer_.substr(0, end);
        inBuffer_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Remembered on arrival, whether or not a step has consumed the line yet; a later PORT
        // replaces it.
        if (line.size() > 5 && (line.compare(0, 5, "PORT ") == 0 || line.compare(0, 5, "port ") == 0))
            lastPortArgs_ = line.substr(5);
        pending_.push_back(line);
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
}

bool FakeFtpServer::NextLine(std::string* line)
{
    // Lines received before the client closed are still handed out; the close is reported only
    // once pending_ is empty.
    if (!Serve(stepTimeoutMs_, -1, 0, [this] { return !pending_.empty() || controlEof_; }))
        return Fail(stop_ ? "stopped" : "time-out waiting for a line");
    if (pending_.empty())
        return Fail("the client closed the connection");
    *line = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

bool FakeFtpServer::SendAll(int fd, const std::string& bytes, bool peerMayClose)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (fd < 0)
            return Fail("no connection to send on");
        // The time-out applies to each wait, not the whole transfer, so a slow client that keeps
        // reading does not fail.
        if (!Serve(stepTimeoutMs_, fd, POLLOUT))
            return Fail(stop_ ? "stopped" : "time-out; the client does not read");
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that
        // could end the test process.
        const ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (sent < 0) {
            if (peerMayClose && (errno == EPIPE || errno == ECONNRESET))
                return true;
            return Fail(std::string("send: ") + std::strerror(errno));
        }
        at += static_cast<std::size_t>(sent);
        if (fd == dataFd_) {
            std::lock_guard lock(mutex_);
            dataBytesSent_ += static_cast<uint64_t>(sent);
        }
    }
    return true;
}

bool FakeFtpServer::DoAccept()
{
    // Closed before the wait, so Serve() does not read the old connection into the state being
    // reset. Recorded lines, urgent bytes and the last PORT arguments survive into the new
    // connection.
    CloseFd(controlFd_);
    inBuffer_.clear();
    pending_.clear();
    controlEof_ = false;
    reading_ = true;
    if (!Serve(stepTimeoutMs_, listenFd_, POLLIN))
        return Fail(stop_ ? "stopped" : "time-out; no client connected");
    controlFd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (controlFd_ < 0)
        return Fail(std::string("accept: ") + std::strerror(errno));
    SetNoDelay(controlFd_);
    return true;
}

bool FakeFtpServer::DoActiveConnect()
{
    sockaddr_in addr{};
    if (!ParseHostPort(lastPortArgs_, &addr))
        return Fail("no usable PORT line received (" + Quoted(lastPortArgs_) + ")");
    CloseFd(dataFd_);
    // Non-blocking, so that connect() returns at once and the wait happens in Serve(), where a
    // stop can interrupt it.
    dataFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (dataFd_ < 0)
        return Fail(std::string("socket: ") + std::strerror(errno));
    if (::connect(dataFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS)
        return Fail(std::string("connect: ") + std::strerror(errno));
    if (!Serve(stepTimeoutMs_, dataFd_, POLLOUT))
        return Fail(stop_ ? "stopped" : "time-out connecting");
    // A failed connect makes the socket writable as well; SO_ERROR tells the two outcomes apart.
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(dataFd_, SOL_SOCKET, SO_ERROR, &error, &len);
    if (error != 0)
        return Fail(std::string("connect: ") + std::strerror(error));
    ::fcntl(dataFd_, F_SETFL, ::fcntl(dataFd_, F_GETFL) & ~O_NONBLOCK);
    SetNoDelay(dataFd_);
    return true;
}

bool FakeFtpServer::DoDataAccept()
{
    if (pasvFd_ < 0)
        return Fail("no PassiveListen before");
    // The listener stays open afterwards, so a further DataAccept can take another connection on
    // the same port.
    if (!Serve(stepTimeoutMs_, pasvFd_, POLLIN))
        return Fail(stop_ ? "stopped" : "time-out; no data connection");
    CloseFd(dataFd_);
    dataFd_ = ::accept4(pasvFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (dataFd_ < 0)
        return Fail(std::string("accept: ") + std::strerror(errno));
    SetNoDelay(dataFd_);
    return true;
}

bool FakeFtpServer::DoDataReceiveAll()
{
    if (dataFd_ < 0)
        return Fail("no data connection");
    for (;;) {
        if (!Serve(stepTimeoutMs_, dataFd_, POLLIN))
            return Fail(stop_ ? "stopped" : "time-out; the data connection stays open");
        char buffer[16384];
        const ssize_t got = ::recv(dataFd_, buffer, sizeof buffer, MSG_DONTWAIT);
        // A reset (a client that stops an upload drops what it still held)
        // ends the stream as well.
        if (got == 0 || (got < 0 && errno == ECONNRESET)) {
            std::lock_guard lock(mutex_);
            // In this branch a negative result can only be the reset.
            dataReset_ = got < 0;
            return true;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got < 0)
            return Fail(std::string("data recv: ") + std::strerror(errno));
        // Locked per chunk, so ReceivedData() can be read mid-transfer. Data from several
        // transfers adds up in received_.
        std::lock_guard lock(mutex_);
        received_.append(buffer, static_cast<std::size_t>(got));
    }
}

// Resetting the caller's variable makes a second call harmless; otherwise it could close an
// unrelated descriptor that had been given the same number.
void FakeFtpServer::CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace lb::test
