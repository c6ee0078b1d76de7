// What the tests under a real window manager share: the frames it draws,
// the program started as main() starts it, and the user's steps inside modal
// windows that are really shown (not scripted). They run on an X server with
// openbox (the *_window_manager ctest runs); elsewhere they are skipped.
#pragma once

#include "PaneTestSupport.h"

#include "app/window/Main.h"
#include "app/window/Startup.h"
#include "support/TestUtil.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lb::test {

#define LB_REQUIRE_WINDOW_MANAGER()                                                                              \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                                                 \
    GTEST_SKIP() << "needs an X server with a window manager (xvfb-run -a sh tests/support/with-openbox.sh ...)"

// The frame the window manager draws around a window, read once the window
// is on the screen (a frame read while the window manager builds it is
// wrong, and the window keeps it); offscreen there is none.
inline bool Framed(const QWidget& window)
{
    return window.windowHandle() != nullptr && window.windowHandle()->isExposed() && window.frameGeometry() != window.geometry();
}

// The main window as the program shows it: maximised, framed by the window
// manager and at its full size.
inline TStartupWindows StartMaximised()
{
    SetUpApplication();
    TStartupWindows windows = CreateStartupWindows();
    windows.MainForm->showMaximized();
    return windows;
}

inline bool MaximisedAndFramed(const TMainForm& f)
{
    return f.isVisible() && Framed(f) && f.frameGeometry().contains(f.screen()->availableGeometry());
}

// The frame of `window` centred on the frame of `owner`, within a few pixels.
inline void ExpectFrameCentredOn(const QWidget& window, const QWidget& owner)
{
    const QPoint off = window.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(std::abs(off.x()), 3) << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
                                    << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    EXPECT_LE(std::abs(off.y()), 3) << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
                                    << window.frameGeometry().width() << "x" << window.frameGeometry().height()
                                    << " owner " << owner.frameGeometry().width() << "x" << owner.frameGeometry().height();
}

// The user's steps in modal windows, in order: each acts on the modal window
// its test picks once that window is shown, framed and has stood still, with
// its owner, for a moment (the window manager has had its say). A step runs
// from the event loop, never inside the poll, so a step may open the next
// modal window.
class TModalSteps {
public:
    using TPick = std::function<bool(QWidget&)>;
    using TAct = std::function<void(QWidget&)>;

    TModalSteps& Then(TPick pick, TAct act)
    {
        Steps.push_back({std::move(pick), std::move(act)});
        return *this;
    }

    // Runs `open` (which may run the first modal window itself) and waits
    // until every step has run; returns how many steps ran.
    std::size_t Run(const std::function<void()>& open)
    {
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, [this] { Look(); });
        look.start();
        open();
        WaitFor([this] { return Ran == Steps.size(); }, 20000);
        look.stop();
        return Ran;
    }

private:
    struct TStep {
        TPick Pick;
        TAct Act;
    };

    void Look()
    {
        if (Next == Steps.size())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || !Framed(*modal) || !Steps[Next].Pick(*modal)) {
            Still = 0;
            return;
        }
        const QWidget* owner = modal->parentWidget() != nullptr ? modal->parentWidget()->window() : modal;
        const std::pair<QRect, QRect> frames{modal->frameGeometry(), owner->frameGeometry()};
        if (frames != LastFrames) {
            LastFrames = frames;
            Still = 0;
            return;
        }
        if (++Still < 6)
            return;
        Still = 0;
        const TAct act = Steps[Next++].Act;
        QTimer::singleShot(0, modal, [this, act, modal] {
            act(*modal);
            ++Ran;
        });
    }

    std::vector<TStep> Steps;
    std::size_t Next = 0;
    std::size_t Ran = 0;
    int Still = 0;
    std::pair<QRect, QRect> LastFrames;
};

template <class TWindow>
bool IsWindow(QWidget& window)
{
    return qobject_cast<TWindow*>(&window) != nullptr;
}

} // namespace lb::test
