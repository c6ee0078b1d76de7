/*
 * Exercises a message window together with the loop that feeds it: posted and guarded messages,
 * timers, direct sends and the two waiting calls. The first three tests let a recorder copy
 * whatever the window's procedure receives, run the loop, and only then inspect the copies. Posted
 * messages and timer ticks need the loop to run, so the place of each expectation before or after
 * it is part of the test. A direct send needs no loop, and the waits run it themselves until a
 * condition or a deadline ends them.
 */
#include "platform/Application.h"
#include "platform/MessageWindow.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace lb::test {
namespace {

struct Recorder {
    TMessageWindow Window;
    std::vector<TMessage> Seen;
    Recorder()
    {
        // The procedure captures this recorder's address, so a Recorder has to stay where it was
        // built: a copy's window would still fill the first one's list.
        Window.Procedure = [this](TMessage& m) { Seen.push_back(m); };
    }
};

TEST(MessageWindow, PostedMessagesArriveLaterInOrderWithTheirWords)
{
    Recorder r;
    r.Window.PostMessage(WM_USER + 4, 7, MakeLong(16, 10061));
    // The length is given because the payload holds zero bytes; without it the array would end at
    // the first one, with size 1 instead of 4.
    r.Window.PostMessage(WM_USER + 2, 0, 0, QByteArray("\x7f\0\0\x01", 4));
    EXPECT_TRUE(r.Seen.empty()) << "posting must not call the procedure at once";
    ProcessMessages();
    ASSERT_EQ(r.Seen.size(), 2u);
    EXPECT_EQ(r.Seen[0].Msg, WM_USER + 4);
    EXPECT_EQ(r.Seen[0].WParam, 7u);
    EXPECT_EQ(LoWord(r.Seen[0].LParam), 16);
    EXPECT_EQ(HiWord(r.Seen[0].LParam), 10061);
    EXPECT_EQ(r.Seen[1].Msg, WM_USER + 2);
    EXPECT_EQ(r.Seen[1].Payload.size(), 4);
}

TEST(MessageWindow, GuardedMessageIsDroppedOnceItsGuardExpired)
{
    Recorder r;
    auto guard = std::make_shared<int>(0);
    r.Window.PostGuardedMessage(guard, WM_USER + 1, 1, 1);
    // The guard goes after posting but before the loop runs, so the message must neither keep it
    // alive nor have its guard checked only at posting.
    guard.reset();
    auto live = std::make_shared<int>(0);
    r.Window.PostGuardedMessage(live, WM_USER + 1, 2, 2);
    ProcessMessages();
    ASSERT_EQ(r.Seen.size(), 1u);
    EXPECT_EQ(r.Seen[0].WParam, 2u);
}

TEST(MessageWindow, TimersTickByIdUntilKilled)
{
    Recorder r;
    ASSERT_TRUE(r.Window.SetTimer(1, 10));
    ASSERT_TRUE(r.Window.SetTimer(42, 10));
    ASSERT_TRUE(WaitFor([&] { return r.Seen.size() >= 4; }));
    bool sawOne = false, sawFortyTwo = false;
    for (const TMessage& m : r.Seen) {
        EXPECT_EQ(m.Msg, WM_TIMER);
        sawOne |= m.WParam == 1;
        sawFortyTwo |= m.WParam == 42;
    }
    EXPECT_TRUE(sawOne && sawFortyTwo);
    EXPECT_TRUE(r.Window.KillTimer(1));
    EXPECT_TRUE(r.Window.KillTimer(42));
    EXPECT_FALSE(r.Window.KillTimer(42));
    // Ticks recorded before the kill are dropped first; the 60 ms that follow would fit about six
    // more at a 10 ms interval.
    r.Seen.clear();
    Pump(60);
    EXPECT_TRUE(r.Seen.empty());
}

TEST(MessageWindow, SendMessageCallsTheProcedureAtOnceAndReturnsItsResult)
{
    TMessageWindow window;
    window.Procedure = [](TMessage& m) { m.Result = static_cast<intptr_t>(m.WParam) * 2; };
    EXPECT_EQ(window.SendMessage(WM_USER, 21, 0), 42);
}

TEST(MessageLoop, WaitWhileTestsItsConditionBeforeBlocking)
{
    // Nothing is pending: a wait that blocked first would never return.
    WaitWhile([] { return false; });

    TMessageWindow window;
    int handled = 0;
    window.Procedure = [&](TMessage&) { ++handled; };
    window.PostMessage(WM_USER);
    window.PostMessage(WM_USER);
    WaitWhile([&] { return handled < 2; });
    EXPECT_EQ(handled, 2);
}

// A bounded wait ends at its deadline even when nothing else happens: a timer
// that fires a little early must not leave the loop asleep for good. A
// watchdog wakes a stuck loop so that the fault shows as a late return
// instead of a hung test.
TEST(MessageLoop, BoundedWaitEndsAtItsDeadlineWithNothingElsePending)
{
    for (const int milliseconds : {40, 97, 150, 333, 610}) {
        std::atomic<bool> finished{false};
        std::thread watchdog([&finished] {
            // At most 100 naps of 50 ms, about 5 s, which is past the 4000 ms limit below, so a
            // loop woken by the watchdog still fails the test.
            for (int i = 0; i < 100 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!finished)
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        QElapsedTimer clock;
        clock.start();
        const bool stillHolds = WaitWhileFor([] { return true; }, milliseconds);
        // Read before the join, which can take up to another nap of the watchdog and would inflate
        // the figure.
        const qint64 elapsed = clock.elapsed();
        finished = true;
        watchdog.join();
        EXPECT_TRUE(stillHolds);
        EXPECT_GE(elapsed, milliseconds);
        EXPECT_LT(elapsed, 4000) << "a wait of " << milliseconds << " ms overslept";
    }
}

} // namespace
} // namespace lb::test
