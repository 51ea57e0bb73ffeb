// Runs ABOUT_EN from a test. The command returns only when the window has been closed, so the
// test's steps run from the window's own loop: `inside` runs once that loop is running and the
// window is shown. A guard releases the window after ten seconds, so a step that fails to
// close it fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "about/about_window.h"
#include "kit/facade.h"
#include "kit/kit.h"
#include "kit/windows/window.h"

namespace velmora::about::testing {

inline kit::Window* aboutWindow() {
    return kit::Kit::instance().window(kAboutWindow);
}

// Makes the window of that name the active one, as a click on it would.
inline void activate(const char* name) {
    QWidget* f = kit::Kit::instance().window(name)->form();
    QApplication::setActiveWindow(f);
    kit::PROCESSMESSAGES();
}

inline void pressEscapeIn(const char* name) {
    QTest::keyClick(kit::Kit::instance().window(name)->form(), Qt::Key_Escape);
}

// What ran ABOUT_EN: the command itself unless the test names another way (a button click).
// Returns whether ABOUT_EN returned because the window closed (not by the guard).
inline bool runAbout(
    const std::function<void()>& inside, const std::function<void()>& open = [] { ABOUT_EN(); }) {
    const int depth = kit::Kit::instance().loopDepth();
    bool ran = false, guarded = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        kit::Window* w = aboutWindow();
        if (ran || kit::Kit::instance().loopDepth() <= depth || !w || !w->form()->isVisible())
            return;
        ran = true;
        poll.stop();
        inside();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guarded = true;
        ADD_FAILURE() << "the About window was still open after ten seconds";
        kit::DOMETHOD(kAboutWindow, "Release");
    });
    poll.start();
    guard.start(10000);
    open();
    EXPECT_TRUE(ran) << "the About window's loop never ran";
    return ran && !guarded;
}

}  // namespace velmora::about::testing
