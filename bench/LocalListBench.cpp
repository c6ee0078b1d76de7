// How long the local file list takes to show and to refresh a folder of
// 20,000 files, to show as many files named in GBK, and to select every item
// of a folder of 100,000 files and paint the result. Run by hand; the last
// line is "populate_ms=N refresh_ms=N select_all_ms=N".
#include "localviews/ShellList.h"
#include "platform/TextCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString FileName(int i) { return QStringLiteral("file%1.txt").arg(i, 6, 10, QChar(u'0')); }

bool FillFolder(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(folder + u'/' + FileName(i));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
    }
    return true;
}

// File i of a folder of files named in GBK, as an old Windows disk holds
// them; such names are made and removed with the system's own calls, since
// QFile and QTemporaryDir would read them as text.
std::string GbkFilePath(const QString& folder, int i)
{
    return folder.toStdString() + '/' + lb::EncodeGb18030(u"文件") + FileName(i).toStdString();
}

bool FillGbkFolder(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const int fd = ::open(GbkFilePath(folder, i).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, "x", 1) != 1 || ::close(fd) != 0)
            return false;
    }
    return true;
}

void EmptyGbkFolder(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i)
        ::unlink(GbkFilePath(folder, i).c_str());
}

// How long the list takes to show `folder`, its first paint included.
qint64 PopulateMs(lb::TJamShellList& list, const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    list.SetPath(folder);
    QCoreApplication::processEvents(); // the first paint asks for the visible rows' details
    return timer.elapsed();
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
    QTemporaryDir gbkDir;
    QTemporaryDir bigDir;
    if (!FillFolder(dir.path(), count) || !FillGbkFolder(gbkDir.path(), count)
        || !FillFolder(bigDir.path(), selectCount)) {
        std::fprintf(stderr, "cannot create the files\n");
        return 1;
    }
    lb::TJamShellList list;
    list.resize(800, 600);
    list.show();
    QCoreApplication::processEvents();

    const qint64 populateMs = PopulateMs(list, dir.path());

    QElapsedTimer timer;
    timer.start();
    list.RefreshItems(); // above 300 items this repopulates
    QCoreApplication::processEvents();
    const qint64 refreshMs = timer.elapsed();
    const bool populated = list.ItemCount() == count;
    std::printf("files=%d items=%d\n", count, list.ItemCount());

    // GBK names beside the same names in UTF-8, both shown to a warm list.
    const qint64 gbkPopulateMs = PopulateMs(list, gbkDir.path());
    const bool gbkPopulated = list.ItemCount() == count;
    const qint64 utf8PopulateMs = PopulateMs(list, dir.path());
    EmptyGbkFolder(gbkDir.path(), count);
    std::printf("gbk_populate_ms=%lld utf8_populate_ms=%lld\n", static_cast<long long>(gbkPopulateMs),
                static_cast<long long>(utf8PopulateMs));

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
    return populated && gbkPopulated && allSelected ? 0 : 1;
}
