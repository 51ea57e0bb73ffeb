// Release: a secondary window goes on its own, the main window takes every window and the
// process with it; a close request from the system, which goes through the window's close
// action when it has one; and the error stop, which only silences timers and hot keys.
#include "kit/kit.h"

#include "kit/controls/control.h"
#include "kit/seams.h"
#include "kit/system/tray.h"
#include "kit/windows/window.h"

namespace velmora::kit {

void Kit::forget(Window& w) {
    registry_.forget(w);
    for (int id : keys_.hotKeys().removeWindow(w.handle()))
        ids_.release(id);
    foreground_.forget(w);
}

void Kit::closeRequested(Window& w) {
    if (keys_.escapeDown()) return;
    clearMenuFlag();
    if (w.definition().onCloseRequest) {
        Action a = w.definition().onCloseRequest;
        a();
        return;
    }
    release(w);
}

void Kit::release(Window& w) {
    if (w.isMain()) {
        releaseAll();
        return;
    }
    if (w.releasing()) return;
    w.shutdown();  // marks it, so that a release from its release action does nothing more
    if (w.definition().onRelease) {
        Action a = w.definition().onRelease;
        a();
    }
    forget(w);
    registry_.retire(w, this);
}

void Kit::releaseAll() {
    if (releasingAll_) return;
    releasingAll_ = true;
    for (Window* w : registry_.all()) {
        if (w->definition().onRelease) {
            Action a = w->definition().onRelease;
            a();
        }
        if (w->tray()) w->tray()->remove();
    }
    keys_.hotKeys().releaseAll();
    if (releaseHook_) {
        Action h = releaseHook_;
        h();
    }
    endProcess(0);
    releasingAll_ = false;  // only reached when a test stands in for the end of the process
}

void Kit::stopTimersAndHotKeys() {
    keys_.hotKeys().releaseAll();
    // Nor does a missing notification area bring a window up behind the error box any more.
    for (Window* w : registry_.all())
        if (w->tray()) w->tray()->stopWatchingArea();
    for (int64_t h : registry_.timerHandles())
        if (Control* c = registry_.controlByHandle(h)) c->shutdown();
}

}  // namespace velmora::kit
