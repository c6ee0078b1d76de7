// The memory the program's questions keep: message boxes (each set of
// buttons) and input boxes, really shown on an X server over a window, one
// after another, each answered by a key posted to it once it is on the
// screen. Run by hand on an X server of its own:
//   xvfb-run -a bench_boxes [--boxes N]      (2,000 by default)
// It shows 200 boxes to warm up, then N more, printing the resident size
// every 500, and ends with
//   boxes=N rss_start_kb=N rss_end_kb=N rss_growth_kb_per_1000_boxes=R
// Each reading follows malloc_trim(0), so heap that was freed but kept by the
// allocator neither hides growth nor fakes it.
#include "BenchStats.h"

#include "app/window/Startup.h"
#include "platform/Application.h"
#include "platform/InputQuery.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace lb;

constexpr int kWarmUp = 200;
constexpr int kReportEvery = 500;

bool OnScreen(const QWidget* box) { return box != nullptr && box->windowHandle() != nullptr && box->windowHandle()->isExposed(); }

// Answers the box about to show with Escape once it is on the screen and
// painted.
void AnswerWhenShown()
{
    QTimer::singleShot(0, [] {
        QWidget* box = nullptr;
        WaitWhileFor(
            [&box] {
                box = QApplication::activeModalWidget();
                return !OnScreen(box);
            },
            5000);
        ProcessMessages();
        if (box != nullptr)
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
}

// The n-th question: the four sets of message box buttons and the input box
// in turn.
void Ask(QWidget& window, int n)
{
    static const TMsgButtons buttons[] = {mbOK, mbOKCancel, mbYesNo, mbYesNoCancel};
    AnswerWhenShown();
    if (n % 5 == 4) {
        QString value = QStringLiteral("新建文件夹");
        InputQuery(&window, QStringLiteral("新建文件夹"), QStringLiteral("请输入文件夹名称："), value);
        return;
    }
    MessageBox(&window, QStringLiteral("   您是否确定删除选定的队列项目？"), QStringLiteral("Lanternbay"),
               n % 2 == 0 ? mtConfirmation : mtError, buttons[n % 4]);
}

int Run(int boxes)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    WaitWhileFor([&window] { return !OnScreen(&window); }, 5000);
    for (int n = 0; n < kWarmUp; ++n)
        Ask(window, n);
    const long start = bench::ResidentKb();
    for (int n = 1; n <= boxes; ++n) {
        Ask(window, n);
        if (n % kReportEvery == 0) {
            std::printf("boxes=%d rss_kb=%ld\n", n, bench::ResidentKb());
            std::fflush(stdout);
        }
    }
    const long end = bench::ResidentKb();
    std::printf("boxes=%d rss_start_kb=%ld rss_end_kb=%ld rss_growth_kb_per_1000_boxes=%.1f\n", boxes, start, end,
                boxes > 0 ? double(end - start) * 1000.0 / boxes : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int boxes = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--boxes") == 0)
            boxes = std::atoi(argv[i + 1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    SetUpApplication();
    return Run(boxes);
}
