// Refusals on a connection that stays: 100 files deleted one after the other
// on a scripted server that refuses each DELE, once with "500 Unknown
// command." and once with "550 Permission denied.". A refusal costs a round
// trip whatever its code: nothing waits to see whether the server closes.
// Run by hand; the last line is
//   refusals_500_ms=N refusals_550_ms=N refusals_ratio=R
// (medians of --runs runs, default 5; the ratio is 500's time over 550's).
#include "bench/BenchStats.h"
#include "engine/Ftp.h"
#include "support/FakeFtpServer.h"
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lb::bench::Median;
using lb::test::FakeFtpServer;

constexpr int kFiles = 100;

std::string FileName(int i) { return "f" + std::to_string(i) + ".bin"; }

// One run: logs in, deletes every file, and returns the time of the deletes
// alone in milliseconds; -1 when the exchange went wrong.
int64_t DeleteRefused(const std::string& reply)
{
    FakeFtpServer server;
    server.Reply("220 ready").Expect("USER anonymous").Reply("331 send password").ExpectPrefix("PASS ")
        .Reply("230 logged in").Expect("REST 100").Reply("500 no").Expect("PWD").Reply("257 \"/home\" is current");
    for (int i = 0; i < kFiles; ++i)
        server.Expect("DELE " + FileName(i)).Reply(reply);
    server.Start();
    lb::TSkiff client;
    client.SetServer("127.0.0.1");
    client.Port = server.Port();
    client.ServerType = lb::ftpstUNIX;
    client.Cache = false;
    int refused = 0;
    client.OnFtpError = [&refused](QObject*, lb::FtpError, const std::string&) { ++refused; };
    client.Connect();
    if (!lb::test::WaitFor([&client] { return client.LoggedIn && !client.Busy; }, 10000))
        return -1;
    client.SetAsynchronous(false); // each command returns once its reply is in, as in a run
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFiles; ++i)
        client.DeleteFile(FileName(i));
    const int64_t elapsed = timer.elapsed();
    if (refused != kFiles || !client.Connected || !server.WaitDone(5000) || !server.Failures().empty()) {
        std::fprintf(stderr, "%s: %d refusals told, connected %d: %s\n", reply.c_str(), refused, client.Connected,
                     server.Failures().c_str());
        return -1;
    }
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_refusals [--runs N]\n");
            return 2;
        }
    }
    std::vector<int64_t> with500, with550;
    for (int run = 0; run < runs; ++run) {
        const int64_t a = DeleteRefused("500 Unknown command.");
        const int64_t b = DeleteRefused("550 Permission denied.");
        if (a < 0 || b < 0)
            return 1;
        std::printf("run %d: %d refusals, 500: %lld ms, 550: %lld ms\n", run + 1, kFiles, static_cast<long long>(a),
                    static_cast<long long>(b));
        with500.push_back(a);
        with550.push_back(b);
    }
    const int64_t m500 = Median(with500), m550 = Median(with550);
    std::printf("refusals_500_ms=%lld refusals_550_ms=%lld refusals_ratio=%.2f\n", static_cast<long long>(m500),
                static_cast<long long>(m550), static_cast<double>(m500) / static_cast<double>(std::max<int64_t>(m550, 1)));
    return 0;
}
