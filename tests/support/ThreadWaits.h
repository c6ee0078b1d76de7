// Watches a thread (the window's) from another thread and counts the times
// it is found asleep in a wait of its own: a poll on sockets that is not its
// event loop's (the event loop always polls its wake-up descriptor too), a
// select, or a sleep. Mutexes do not count. It reads only what the kernel
// shows of the thread, so the program under test needs no hook, and a wait
// is seen whatever its length.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace lb::test {

class ThreadWaits {
public:
    // Starts watching the calling thread.
    ThreadWaits();
    ~ThreadWaits();
    ThreadWaits(const ThreadWaits&) = delete;
    ThreadWaits& operator=(const ThreadWaits&) = delete;

    // How many looks found the thread in such a wait so far, and the first
    // such system call as the kernel shows it ("7 0x... 0x1 0xfa ...").
    int Found() const;
    std::string FirstSeen() const;
    // How many looks were taken: a watch that never looked proves nothing.
    int Looks() const;

private:
    void Watch();
    bool InOwnWait(const std::string& call) const;

    pid_t Watched;
    std::atomic<bool> Stop{false};
    std::atomic<int> FoundCount{0};
    std::atomic<int> LookCount{0};
    mutable std::mutex Lock;
    std::string First;
    std::thread Watcher;
};

} // namespace lb::test
