// How long the local file list takes to show and to refresh a folder of
// 20,000 files, and to select every item of a folder of 100,000 files and
// paint the result. Run by hand; the last line is
// "populate_ms=N refresh_ms=N select_all_ms=N".
#include "localviews/ShellList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool FillFolder(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/file%1.txt").arg(i, 6, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int selectCount = argc > 2 ? std::atoi(argv[2]) : 100000;
    QTemporaryDir dir;
    QTemporaryDir bigDir;
    if (!FillFolder(dir.path(), count) || !FillFolder(bigDir.path(), selectCount)) {
        std::fprintf(stderr, "cannot create the files\n");
        return 1;
    }
    lb::TJamShellList list;
    list.resize(800, 600);
    list.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    list.SetPath(dir.path());
    QCoreApplication::processEvents(); // the first paint asks for the visible rows' details
    const qint64 populateMs = timer.elapsed();

    timer.restart();
    list.RefreshItems(); // above 300 items this repopulates
    QCoreApplication::processEvents();
    const qint64 refreshMs = timer.elapsed();
    const bool populated = list.ItemCount() == count;
    std::printf("files=%d items=%d\n", count, list.ItemCount());

    list.SetPath(bigDir.path());
    QCoreApplication::processEvents();
    timer.restart();
    list.SelectAll();
    list.repaint(); // the header and the rows look at the selection when they paint
    QCoreApplication::processEvents();
    const qint64 selectAllMs = timer.elapsed();
    const bool allSelected = list.SelectedRows().size() == selectCount;
    std::printf("select_files=%d selected=%d\n", selectCount, static_cast<int>(list.SelectedRows().size()));

    std::printf("populate_ms=%lld refresh_ms=%lld select_all_ms=%lld\n", static_cast<long long>(populateMs),
                static_cast<long long>(refreshMs), static_cast<long long>(selectAllMs));
    return populated && allSelected ? 0 : 1;
}
