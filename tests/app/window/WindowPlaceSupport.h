// Where a modal window opened from the main window shows, opening after
// opening: what the tests of window places share.
#pragma once

#include "app/window/Main.h"
#include "platform/ExecModal.h"
#include "support/TestUtil.h"

#include <QDialog>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace lb::test {

// One opening: the window's place as it was about to show, its place once
// shown, and the main window's centre then.
struct TOpening {
    QRect Placed;
    QRect Shown;
    QPoint MainCentre;
};

// A modal script that shows each dialog `isIt` accepts, keeps where it was
// in `openings`, and closes it with `close` (the close button when null).
inline TExecModalScript RecordOpenings(const TMainForm& f, std::vector<TOpening>& openings,
                                       std::function<bool(QDialog&)> isIt,
                                       std::function<void(QDialog&)> close = nullptr)
{
    return [&f, &openings, isIt, close](QDialog& dialog) {
        if (!isIt(dialog))
            return int(QDialog::Rejected);
        TOpening opening{dialog.geometry(), QRect(), f.geometry().center()};
        dialog.show();
        WaitFor([&dialog] { return dialog.isVisible(); });
        Pump(200);
        opening.Shown = dialog.geometry();
        openings.push_back(opening);
        if (close)
            close(dialog);
        else
            dialog.reject();
        dialog.hide();
        Pump(200);
        return dialog.result();
    };
}

// The main window's places for three openings, within the screen so that
// no screen edge moves the window opened: the third opening follows the
// main window to a new place.
inline std::vector<QRect> MainWindowPlaces(const TMainForm& f)
{
    const QRect desk = f.screen()->availableGeometry();
    const QSize size(desk.width() * 9 / 10, desk.height() * 8 / 10);
    const QPoint moved = desk.topLeft() + QPoint(desk.width() / 20, desk.height() / 10);
    return {QRect(desk.topLeft(), size), QRect(desk.topLeft(), size), QRect(moved, size)};
}

// Each opening centred on the main window as it stood then, and shown
// where it was placed; the first two, with the main window unmoved, alike.
inline void ExpectCentredEveryTime(const std::vector<TOpening>& openings, std::size_t count)
{
    ASSERT_EQ(openings.size(), count);
    for (std::size_t i = 0; i < openings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE((openings[i].Placed.center() - openings[i].MainCentre).manhattanLength(), 1);
        EXPECT_EQ(openings[i].Shown, openings[i].Placed);
    }
    EXPECT_EQ(openings[1].Placed, openings[0].Placed);
}

template <class TWindow>
bool IsA(QDialog& dialog)
{
    return qobject_cast<TWindow*>(&dialog) != nullptr;
}

// Opens the window `isIt` accepts with `open` at each of the main window's
// places, closing it each time with `close`; expects it centred every time.
inline void ExpectItOpensCentredEveryTime(TMainForm& f, bool (*isIt)(QDialog&), const std::function<void(TMainForm&)>& open,
                                          std::function<void(QDialog&)> close = nullptr)
{
    // The main window is put at its first place once ahead: one put
    // there from elsewhere may come to stand a frame's width off it.
    f.setGeometry(MainWindowPlaces(f).front());
    Pump(100);
    std::vector<TOpening> openings;
    SetExecModalScript(RecordOpenings(f, openings, isIt, std::move(close)));
    for (const QRect& place : MainWindowPlaces(f)) {
        f.setGeometry(place);
        Pump(100);
        open(f);
    }
    SetExecModalScript({});
    ExpectCentredEveryTime(openings, MainWindowPlaces(f).size());
}

} // namespace lb::test
