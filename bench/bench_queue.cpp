// The queue with 10,000 rows: adding them for a selection, saving the queue
// file and loading it back. Run by hand; the last line is
//   queue_add_ms=N queue_save_ms=N queue_load_ms=N
// (medians of --runs runs, default 3).
#include "app/queue/QueueFile.h"
#include "app/queue/QueueRows.h"
#include "bench/BenchStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using lb::bench::Median;

constexpr int kRows = 10'000;

template <class Step>
int64_t TimeMs(Step&& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    if (argc == 3 && std::string(argv[1]) == "--runs")
        runs = std::max(1, std::atoi(argv[2]));
    else if (argc != 1) {
        std::printf("usage: bench_queue [--runs N]\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Real files, so that every row reads its file's size as a selection does.
    std::vector<std::string> files;
    files.reserve(kRows);
    for (int n = 0; n < kRows; ++n) {
        files.push_back(dir.filePath(QString("file-%1.bin").arg(n)).toStdString());
        QFile file(QString::fromStdString(files.back()));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(100 + n % 8000, 'x')) < 0)
            return 1;
    }
    const std::string queueFile = dir.filePath("bench.tqu").toStdString();
    std::vector<int64_t> add, save, load;
    for (int run = 0; run < runs; ++run) {
        lb::TQueueModel queue;
        add.push_back(TimeMs([&] { lb::AddUploadToQueue(queue, true, {}, files, "/upload/bench"); }));
        save.push_back(TimeMs([&] { lb::SaveQueue(queue, queueFile); }));
        lb::TQueueModel loaded;
        load.push_back(TimeMs([&] { lb::LoadQueue(loaded, queueFile); }));
        if (loaded.Count() != kRows) {
            std::printf("loaded %d rows, expected %d\n", loaded.Count(), kRows);
            return 1;
        }
    }
    std::printf("queue_add_ms=%lld queue_save_ms=%lld queue_load_ms=%lld\n", static_cast<long long>(Median(add)),
                static_cast<long long>(Median(save)), static_cast<long long>(Median(load)));
    return 0;
}
