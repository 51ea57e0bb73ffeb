/*
 * Runs nested Qt event loops, each one recorded as a frame on a stack. Each frame lives on its own
 * method's stack and is popped when that method returns. quitInnermost and quitAll set a frame's
 * quit flag and stop its loop.
 */
#include "kit/loops/loops.h"

#include <QEventLoop>
#include <memory>

#include "kit/windows/form_widget.h"
#include "kit/windows/window.h"

namespace velmora::kit {

void LoopStack::runUntilQuit() {
    QEventLoop loop;
    Frame frame{&loop};
    frames_.push_back(&frame);
    // exec is entered again after any quit that did not come through a frame, so only the frame's
    // flag ends this loop.
    while (!frame.quit)
        loop.exec();
    frames_.pop_back();
}

void LoopStack::runUntilDestroyed(const std::vector<Window*>& windows) {
    QEventLoop loop;
    Frame frame{&loop};
    // The count is shared so that each destroyed-signal lambda can decrement it. Windows without a
    // form are not counted, and when none has a form the loop never runs.
    auto remaining = std::make_shared<int>(0);
    for (Window* w : windows) {
        if (!w->form()) continue;
        ++*remaining;
        // The loop is used as the connection's context, so the connections end when the loop goes
        // out of scope.
        QObject::connect(w->form(), &QObject::destroyed, &loop, [remaining, &loop] {
            if (--*remaining == 0) loop.quit();
        });
    }
    frames_.push_back(&frame);
    while (*remaining > 0 && !frame.quit)
        loop.exec();
    frames_.pop_back();
}

void LoopStack::quitInnermost() {
    if (frames_.empty()) return;
    frames_.back()->quit = true;
    frames_.back()->loop->quit();
}

void LoopStack::quitAll() {
    for (Frame* f : frames_) {
        f->quit = true;
        f->loop->quit();
    }
}

}  // namespace velmora::kit
