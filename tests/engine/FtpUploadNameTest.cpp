/*
 * Checks the bytes a local file name is sent as, given the encoding the server's names use, and
 * how that encoding is read from a client. A table runs UploadName over ASCII, UTF-8, GBK and
 * Latin-1 names, with an empty optional for a server whose encoding is unknown. The second test
 * reads SettledNameEncoding before and after the client's NameEncoding is set. No server runs.
 */
#include "engine/FtpUploadName.h"

#include "engine/Ftp.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using Encoding = std::optional<TNameEncoding>;

TEST(FtpUploadName, LocalBytesGoAsTheyAreUntilTheServersEncodingIsKnown)
{
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87.txt"; // 中文.txt
    const std::string gbk = "\xD6\xD0\xCE\xC4.txt";           // 中文.txt
    // E9 before a dot is neither valid UTF-8 nor valid GB18030, so no server encoding can change
    // this name.
    const std::string latin1 = "caf\xE9.txt";
    // A genuine U+FFFD, the character decoders also use to mark bad input; it must still be
    // converted, to four bytes in GB18030.
    const std::string twin = "\xEF\xBF\xBD.txt";
    const struct {
        const char* What;
        std::string Local;
        Encoding Server;
        std::string Sent;
    } cases[] = {
        {"ASCII, unknown", "a.txt", std::nullopt, "a.txt"},
        {"UTF-8, unknown", utf8, std::nullopt, utf8},
        {"GBK, unknown", gbk, std::nullopt, gbk},
        {"Latin-1, unknown", latin1, std::nullopt, latin1},
        {"UTF-8 to a UTF-8 server", utf8, TNameEncoding::Utf8, utf8},
        {"GBK to a UTF-8 server", gbk, TNameEncoding::Utf8, utf8},
        {"Latin-1 to a UTF-8 server", latin1, TNameEncoding::Utf8, latin1},
        {"UTF-8 to a GB18030 server", utf8, TNameEncoding::Gb18030, gbk},
        {"GBK to a GB18030 server", gbk, TNameEncoding::Gb18030, gbk},
        // The connection's own reading: GBK that is also UTF-8 of two-byte
        // sequences reads as GBK there, so it goes as it is.
        {"GBK 通知 to a GB18030 server", "\xCD\xA8\xD6\xAA.txt", TNameEncoding::Gb18030, "\xCD\xA8\xD6\xAA.txt"},
        {"GBK 目录 to a GB18030 server", "\xC4\xBF\xC2\xBC", TNameEncoding::Gb18030, "\xC4\xBF\xC2\xBC"},
        {"two-byte UTF-8 to a GB18030 server", "caf\xC3\xA9", TNameEncoding::Gb18030, "caf\xC3\xA9"},
        {"ASCII to a GB18030 server", "a.txt", TNameEncoding::Gb18030, "a.txt"},
        {"Latin-1 to a GB18030 server", latin1, TNameEncoding::Gb18030, latin1},
        {"U+FFFD to a GB18030 server", twin, TNameEncoding::Gb18030, "\x84\x31\xA4\x37.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(UploadName(c.Local, c.Server), c.Sent);
    }
}

TEST(FtpUploadName, AConnectionSettlesOnGb18030OnlyOnceItListedSuchAName)
{
    TSkiff client;
    EXPECT_EQ(SettledNameEncoding(client), std::nullopt);
    // Set by hand, in place of a listing.
    client.NameEncoding = TNameEncoding::Gb18030;
    EXPECT_EQ(SettledNameEncoding(client), TNameEncoding::Gb18030);
}

} // namespace
} // namespace lb
