// What the program's readers of its own files meet in their place: only a
// regular file within its bound is read, anything else is told apart at
// once, without waiting on a FIFO and without reading a huge file.
#include "platform/OwnFiles.h"

#include "support/FileAccessLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lb {
namespace {

// Small enough that files of exactly 16 and of 17 bytes can be written out to test both sides of
// the limit.
constexpr qint64 Bound = 16;

// True only if every byte was accepted. Opening for writing alone empties a file already there,
// and the destructor closes it, so the bytes are in place when the caller goes on.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(OwnFilesTest, OnlyARegularFileWithinItsBoundIsRead)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString target = folder + "/target";
    ASSERT_TRUE(Write(target, "key"));
    // One kind of thing that can stand at a path, and what a read must report in each link mode.
    // Make receives a path where nothing exists yet. Refusing also decides, further down, whether
    // the path counts as writable and as existing.
    struct Case {
        const char* Name;
        std::function<void(const QString&)> Make;
        TOwnFileStatus Refusing;  // the program's own file
        TOwnFileStatus Following; // a file the user chose
        // Compared only where the expected status is Read, so the other rows leave it empty.
        QByteArray Bytes;         // when read
    };
    const Case cases[] = {
        {"nothing there", [](const QString&) {}, TOwnFileStatus::Missing, TOwnFileStatus::Missing, {}},
        {"an empty file", [](const QString& p) { Write(p, ""); }, TOwnFileStatus::Read, TOwnFileStatus::Read, ""},
        {"a file at the bound", [](const QString& p) { Write(p, QByteArray(Bound, 'a')); }, TOwnFileStatus::Read,
            TOwnFileStatus::Read, QByteArray(Bound, 'a')},
        {"one byte past the bound", [](const QString& p) { Write(p, QByteArray(Bound + 1, 'a')); },
            TOwnFileStatus::TooLarge, TOwnFileStatus::TooLarge, {}},
        {"a sparse 3 GB file",
            [](const QString& p) {
                Write(p, "x");
                // Truncating upwards sets the size to 3 * 2^30 = 3221225472 bytes without writing
                // them, so the case costs almost no disk. The LL suffix matters: the shifted value
                // does not fit a 32-bit int.
                ASSERT_EQ(::truncate(QFile::encodeName(p).constData(), 3LL << 30), 0);
            },
            TOwnFileStatus::TooLarge, TOwnFileStatus::TooLarge, {}},
        {"a link to a file", [&](const QString& p) { QFile::link(target, p); }, TOwnFileStatus::NotRegular,
            TOwnFileStatus::Read, "key"},
        {"a link to nothing", [&](const QString& p) { QFile::link(folder + "/none", p); }, TOwnFileStatus::NotRegular,
            TOwnFileStatus::NotRegular, {}},
        {"a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }, TOwnFileStatus::NotRegular,
            TOwnFileStatus::NotRegular, {}},
        {"a folder", [](const QString& p) { QDir().mkdir(p); }, TOwnFileStatus::NotRegular, TOwnFileStatus::NotRegular, {}},
        {"a socket",
            [](const QString& p) {
                // Binding creates the socket's entry in the folder, and closing the descriptor
                // does not remove it, so the reader finds it afterwards.
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                // Zeroed first, because the copy below leaves out the name's terminator and the
                // remaining zeros supply it.
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                const QByteArray name = QFile::encodeName(p);
                std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
                ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
                ::close(fd);
            },
            TOwnFileStatus::NotRegular, TOwnFileStatus::NotRegular, {}},
        {"a link to a FIFO",
            [&](const QString& p) {
                ::mkfifo(QFile::encodeName(folder + "/fifo2").constData(), 0600);
                // The link passes for an existing file until its target's type is looked at, so
                // following links must not skip the regular-file check.
                QFile::link(folder + "/fifo2", p);
            },
            TOwnFileStatus::NotRegular, TOwnFileStatus::NotRegular, {}},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh name for each row (case0, case1 and so on) keeps one row's leftovers from being
        // met by the next.
        const QString path = folder + "/case" + QString::number(made++);
        c.Make(path);
        // Both modes read the same entry in turn, so the first read must leave it unchanged for
        // the second.
        for (const TOwnFileLinks links : {TOwnFileLinks::Refuse, TOwnFileLinks::Follow}) {
            const auto start = std::chrono::steady_clock::now();
            const TOwnFileRead read = ReadOwnFile(path, Bound, links);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
            const TOwnFileStatus expected = links == TOwnFileLinks::Refuse ? c.Refusing : c.Following;
            // Cast to int so that a failure prints the status as a plain number.
            EXPECT_EQ(int(read.Status), int(expected)) << (links == TOwnFileLinks::Refuse ? "refusing links" : "following links");
            if (expected == TOwnFileStatus::Read) {
                EXPECT_EQ(read.Bytes, c.Bytes);
            }
        }
        // A new version may take the place only of a regular file, or of nothing.
        const bool writable = c.Refusing == TOwnFileStatus::Missing || c.Refusing == TOwnFileStatus::Read
            || c.Refusing == TOwnFileStatus::TooLarge;
        // The refusing status decides here: a link to a readable file is not writable, although
        // following it reads "key". A file that is too large may still be replaced, since the
        // bound limits only reading.
        EXPECT_EQ(OwnFileWritable(path), writable);
        // A link to nothing counts as existing, because the link itself occupies the name; only
        // the row that makes nothing expects false.
        EXPECT_EQ(OwnFileExists(path), c.Refusing != TOwnFileStatus::Missing);
    }
}

// A file the system will not let the program read is unreadable, with the
// system's reason, never taken for a missing or damaged one.
TEST(OwnFilesTest, AFileThatCannotBeReadSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/locked";
    ASSERT_TRUE(Write(path, "x"));
    // Owner write permission alone leaves the file present and regular but without any read bit.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    test::TFileAccessLimit limit;
    // Permission bits do not stop a process with root's privileges from reading, so the test goes
    // on only once the limit reports that it is active. The object lives to the end of the test
    // and so covers the read.
    ASSERT_TRUE(limit.Active());
    const TOwnFileRead read = ReadOwnFile(path, Bound);
    EXPECT_EQ(int(read.Status), int(TOwnFileStatus::Unreadable));
    // The wording comes from the system and may vary, so only its presence is checked.
    EXPECT_FALSE(read.Error.isEmpty());
}

} // namespace
} // namespace lb
