// FIFOs in the places where the program reads, for tests that must see
// whether the program opens or waits on one without ever hanging.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lb::test {

// A FIFO that tells whether anything opened it for reading. Every reader is
// let through at once and reads the end of the file.
class TFifoProbe {
public:
    explicit TFifoProbe(const QString& path) : Path(QFile::encodeName(path))
    {
        Made = ::mkfifo(Path.constData(), 0600) == 0;
        if (Made)
            Writer = std::thread([this] { LetReadersThrough(); });
    }
    ~TFifoProbe()
    {
        Closing = true;
        if (!Made)
            return;
        const int reader = ::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        Writer.join();
        if (reader >= 0)
            ::close(reader);
    }
    TFifoProbe(const TFifoProbe&) = delete;
    TFifoProbe& operator=(const TFifoProbe&) = delete;

    bool Made = false;
    bool Opened() const { return Readers > 0; }

private:
    void LetReadersThrough()
    {
        while (!Closing) {
            const int fd = ::open(Path.constData(), O_WRONLY | O_CLOEXEC); // waits for a reader
            if (fd < 0)
                return;
            if (!Closing)
                ++Readers;
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray Path;
    std::thread Writer;
    std::atomic<bool> Closing{false};
    std::atomic<int> Readers{0};
};

// A FIFO that nobody writes to: a program that opens it for reading waits.
// After `patienceMs` a waiting reader is released (it reads the end of the
// file) and Released() says the program waited.
class TFifoTrap {
public:
    TFifoTrap(const QString& path, int patienceMs) : Path(QFile::encodeName(path))
    {
        Made = ::mkfifo(Path.constData(), 0600) == 0;
        if (Made)
            Watch = std::thread([this, patienceMs] { ReleaseAfter(patienceMs); });
    }
    ~TFifoTrap()
    {
        Closing = true;
        if (Watch.joinable())
            Watch.join();
    }
    TFifoTrap(const TFifoTrap&) = delete;
    TFifoTrap& operator=(const TFifoTrap&) = delete;

    bool Made = false;
    bool Released() const { return Freed; }

private:
    void ReleaseAfter(int patienceMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (!Closing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Succeeds only while a reader is waiting on the FIFO.
            const int fd = ::open(Path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                Freed = true;
                ::close(fd);
            }
        }
    }

    QByteArray Path;
    std::thread Watch;
    std::atomic<bool> Closing{false};
    std::atomic<bool> Freed{false};
};

} // namespace lb::test
