/*
 * Samples one thread from another through /proc: each look reads the thread's state and, if it
 * sleeps, its current system call, then decides whether that call counts as a wait. The object
 * must be constructed on the thread to be watched. The counters are atomic and the text of the
 * first hit is guarded by a mutex, so results can be read while the watch runs.
 */
#include "support/ThreadWaits.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace lb::test {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The state letter of /proc/.../stat: after the name in parentheses.
char StateOf(const std::string& stat)
{
    // The name may itself hold parentheses, so the last one counts: "7 (a) b) S 1" gives 'S'.
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

std::string LinkOf(int fd)
{
    char target[128] = {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminator, so the length comes from n; a closed descriptor gives an empty
    // string.
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

} // namespace

// The id is taken here because inside Watch() it would be the watcher's own.
ThreadWaits::ThreadWaits() : Watched(static_cast<pid_t>(::syscall(SYS_gettid)))
{
    Watcher = std::thread([this] { Watch(); });
}

ThreadWaits::~ThreadWaits()
{
    // Must come before the join, which otherwise would never return.
    Stop = true;
    Watcher.join();
}

int ThreadWaits::Found() const { return FoundCount; }
int ThreadWaits::Looks() const { return LookCount; }

std::string ThreadWaits::FirstSeen() const
{
    std::lock_guard lock(Lock);
    return First;
}

void ThreadWaits::Watch()
{
    const std::string task = "/proc/self/task/" + std::to_string(Watched);
    while (!Stop) {
        ++LookCount;
        if (StateOf(ReadAll(task + "/stat")) == 'S') {
            const std::string call = ReadAll(task + "/syscall");
            // Seen twice alike: the thread stayed in that call while it was read.
            if (InOwnWait(call) && ReadAll(task + "/syscall") == call) {
                if (FoundCount++ == 0) {
                    std::lock_guard lock(Lock);
                    First = call;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool ThreadWaits::InOwnWait(const std::string& call) const
{
    std::istringstream fields(call);
    long number = -1;
    unsigned long address = 0, count = 0;
    // The call number is decimal and its arguments hexadecimal: "7 0x10 0x1" gives 7, 16 and 1.
    // Text such as "running" fails to parse and is no wait.
    fields >> number >> std::hex >> address >> count;
    if (!fields)
        return false;
#ifdef SYS_select
    if (number == SYS_select)
        return true;
#endif
#ifdef SYS_nanosleep
    if (number == SYS_nanosleep)
        return true;
#endif
    if (number == SYS_pselect6 || number == SYS_clock_nanosleep)
        return true;
    bool polls = number == SYS_ppoll;
#ifdef SYS_poll
    polls = polls || number == SYS_poll;
#endif
    // The bound also limits the allocation below.
    if (!polls || count == 0 || count > 256)
        return false;
    // The descriptors it polls, read from its memory without touching it.
    std::vector<pollfd> fds(count);
    const iovec local{fds.data(), count * sizeof(pollfd)};
    const iovec remote{reinterpret_cast<void*>(address), count * sizeof(pollfd)};
    if (::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(local.iov_len))
        return false;
    bool socket = false;
    // One eventfd rules out the whole poll, even beside sockets; without any socket the poll does
    // not count either.
    for (const pollfd& fd : fds) {
        const std::string link = LinkOf(fd.fd);
        if (link == "anon_inode:[eventfd]")
            return false; // the event loop's own wait
        socket = socket || link.starts_with("socket:");
    }
    return socket;
}

} // namespace lb::test
