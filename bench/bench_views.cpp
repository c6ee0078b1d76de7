// How long the remote file list takes to show a listing of 100,000 entries:
// load from the client and sort by name, sort again by size, and paint the
// first screen offscreen; and how much memory that adds. Then the same count
// of Chinese names, from a UTF-8 server and from a GBK one: load and re-sort
// by name (the better of two runs each). Run by hand; the last line is "view_ms=N view_mb=N".
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace {

// A field of /proc/self/status in kB; 0 when it cannot be read.
long StatusKb(const char* Field)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray Prefix = QByteArray(Field) + ':';
    for (const QByteArray& Line : Status.readAll().split('\n')) {
        if (Line.startsWith(Prefix))
            return std::atol(Line.mid(Prefix.size()).trimmed().constData());
    }
    return 0;
}

// Starts the peak-memory count afresh, so it measures only what follows.
void ResetPeak()
{
    QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (ClearRefs.open(QIODevice::WriteOnly))
        ClearRefs.write("5");
}

// A listing as a Unix server gives it: a few folders, files of many types.
// With a set of Chinese words the names begin with one of them, spelled the
// way the client's connection reads names.
void FillListing(lb::TSkiff& Client, int Count, const std::vector<QString>& Words = {})
{
    static const char* const Extensions[] = {".txt", ".tar.gz", ".iso", ".png", ".jpg", ".c", ".h", ".html",
                                             ".pdf", ".zip", ".mp3", ".log", "", ".deb", ".rpm", ".md"};
    std::mt19937_64 Random(42);
    const int Folders = Count / 20;
    for (int I = 0; I < Count; ++I) {
        char Name[64];
        std::snprintf(Name, sizeof Name, "entry_%08llx", static_cast<unsigned long long>(Random() & 0xffffffffULL));
        const bool Folder = I < Folders;
        const std::string Size = Folder ? "4096" : std::to_string(Random() % 5000000000ULL);
        std::string Full = Folder ? std::string(Name) : std::string(Name) + Extensions[Random() % 16];
        if (!Words.empty())
            Full = lb::ServerName(Client, Words[Random() % Words.size()] + QString::fromStdString(Full));
        auto& List = Folder ? *Client.Directories : *Client.Files;
        List.Add(Full, Folder ? "drwxr-xr-x" : "-rw-r--r--", "2023-05-17 10:42", Size, "", "ftp", "ftp", "");
    }
}

struct TNameTimes {
    qint64 LoadMs = 0;
    qint64 ResortMs = 0; // by name again, the other way round
};

// The same Chinese names from a UTF-8 server and from a GBK one (where some
// names, 通知 and 目录 among them, are also well-formed UTF-8).
TNameTimes TimeChineseNames(int Count, lb::TNameEncoding Encoding)
{
    std::vector<QString> Words;
    for (const char* Word : {"报告", "资料", "数据", "通知", "目录", "图纸", "学习", "照片", "合同", "会议"})
        Words.push_back(QString::fromUtf8(Word));
    lb::TSkiff Client;
    Client.NameEncoding = Encoding;
    FillListing(Client, Count, Words);

    lb::TSkiffListView View;
    View.SetViewStyle(lb::vsReport);
    QElapsedTimer Timer;
    Timer.start();
    View.SetClient(&Client);
    TNameTimes Times;
    Times.LoadMs = Timer.restart();
    View.Ascending = false;
    View.RefreshList();
    Times.ResortMs = Timer.elapsed();
    return Times;
}

// UTF-8 names, then GBK names, twice; each figure the better of its two
// runs, so that neither encoding pays alone for the first run's warming up.
std::pair<TNameTimes, TNameTimes> BestOfTwoRounds(int Count)
{
    const auto Better = [](TNameTimes A, TNameTimes B) {
        return TNameTimes{std::min(A.LoadMs, B.LoadMs), std::min(A.ResortMs, B.ResortMs)};
    };
    TNameTimes Utf8 = TimeChineseNames(Count, lb::TNameEncoding::Utf8);
    TNameTimes Gbk = TimeChineseNames(Count, lb::TNameEncoding::Gb18030);
    Utf8 = Better(Utf8, TimeChineseNames(Count, lb::TNameEncoding::Utf8));
    Gbk = Better(Gbk, TimeChineseNames(Count, lb::TNameEncoding::Gb18030));
    return {Utf8, Gbk};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Count = argc > 1 ? std::atoi(argv[1]) : 100000;

    lb::TSkiff Client;
    FillListing(Client, Count);

    lb::TSkiffListView View;
    View.SetViewStyle(lb::vsReport);
    View.SetViewColumns({lb::ffName, lb::ffSize, lb::ffType, lb::ffModified, lb::ffAttributes, lb::ffDescription});
    View.resize(800, 600);
    View.show();
    QCoreApplication::processEvents();
    (void)View.grab(); // the empty view's first paint is not the listing's cost

    const long BaseKb = StatusKb("VmRSS");
    ResetPeak();
    QElapsedTimer Timer;
    Timer.start();
    View.SetClient(&Client); // loads and sorts by name
    const qint64 LoadMs = Timer.elapsed();
    View.SortType = lb::stSize;
    View.RefreshList();
    const qint64 SizeMs = Timer.elapsed() - LoadMs;
    const QImage Screen = View.grab().toImage();
    const qint64 TotalMs = Timer.elapsed();
    const long PeakKb = std::max(StatusKb("VmHWM"), StatusKb("VmRSS"));

    const auto [Utf8, Gbk] = BestOfTwoRounds(Count);

    const int Rows = View.Model()->rowCount();
    std::printf("utf8_names_load_ms=%lld utf8_names_resort_ms=%lld gbk_names_load_ms=%lld gbk_names_resort_ms=%lld\n",
                static_cast<long long>(Utf8.LoadMs), static_cast<long long>(Utf8.ResortMs),
                static_cast<long long>(Gbk.LoadMs), static_cast<long long>(Gbk.ResortMs));
    std::printf("entries=%d rows=%d screen=%dx%d\n", Count, Rows, Screen.width(), Screen.height());
    std::printf("load_and_name_sort_ms=%lld size_sort_ms=%lld paint_ms=%lld\n", static_cast<long long>(LoadMs),
                static_cast<long long>(SizeMs), static_cast<long long>(TotalMs - LoadMs - SizeMs));
    std::printf("view_ms=%lld view_mb=%ld\n", static_cast<long long>(TotalMs), (PeakKb - BaseKb + 1023) / 1024);
    return Rows == Count && !Screen.isNull() ? 0 : 1;
}
