// How long the local file list takes to show and to refresh a folder of
// 20,000 files. Run by hand; the last line is "populate_ms=N refresh_ms=N".
#include "localviews/ShellList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    for (int i = 0; i < count; ++i) {
        QFile file(dir.path() + QStringLiteral("/file%1.txt").arg(i, 5, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1) {
            std::fprintf(stderr, "cannot create the files\n");
            return 1;
        }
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

    std::printf("files=%d items=%d\n", count, list.ItemCount());
    std::printf("populate_ms=%lld refresh_ms=%lld\n", static_cast<long long>(populateMs), static_cast<long long>(refreshMs));
    return list.ItemCount() == count ? 0 : 1;
}
