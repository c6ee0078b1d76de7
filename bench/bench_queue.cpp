// The queue with 10,000 rows: adding them for a selection, saving the queue
// file and loading it back; then one row whose remote path is "/a" repeated
// thousands of times, shown in the remote column as a paint shows it. Run by
// hand; the last line is
//   queue_add_ms=N queue_save_ms=N queue_load_ms=N deep_row_1000_us=N deep_row_8000_us=N
// (medians of --runs runs, default 3).
#include "app/queue/QueueFile.h"
#include "app/queue/QueueModel.h"
#include "app/queue/QueueRows.h"
#include "app/queue/QueueTexts.h"
#include "bench/BenchStats.h"
#include "engine/Ftp.h"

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

// The time in microseconds the remote column of a row whose remote path has
// `parts` parts takes to show, with a client to read the path's folders by.
int64_t DeepRowUs(lb::TSkiff& client, int parts)
{
    lb::TQueueRow row;
    row.Caption = "/tmp/deep.txt";
    row.SubItems = {"1 KB", lb::DownloadDirection, "", ""};
    for (int part = 0; part < parts; ++part)
        row.SubItems[lb::TQueueRow::Remote] += "/a";
    row.SubItems[lb::TQueueRow::Remote] += "/deep.txt";
    lb::TQueueModel queue;
    queue.SetClient(&client);
    queue.AppendRows({row});
    QElapsedTimer timer;
    timer.start();
    const QString shown = queue.index(0, lb::TQueueModel::colRemote).data().toString();
    const int64_t us = timer.nsecsElapsed() / 1000;
    return shown.size() == qsizetype(row.SubItems[lb::TQueueRow::Remote].size()) ? us : -1;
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
    lb::TSkiff client;
    std::vector<int64_t> deep1000, deep8000;
    for (int run = 0; run < runs; ++run) {
        deep1000.push_back(DeepRowUs(client, 1000));
        deep8000.push_back(DeepRowUs(client, 8000));
    }
    std::printf("queue_add_ms=%lld queue_save_ms=%lld queue_load_ms=%lld deep_row_1000_us=%lld deep_row_8000_us=%lld\n",
                static_cast<long long>(Median(add)), static_cast<long long>(Median(save)),
                static_cast<long long>(Median(load)), static_cast<long long>(Median(deep1000)),
                static_cast<long long>(Median(deep8000)));
    return 0;
}
