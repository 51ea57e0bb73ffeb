// Activation, and the loops it ends in: the main loop while the main window is among the
// windows activated, else a loop that waits until they are all destroyed.
#include "kit/kit.h"

#include "kit/loops/message_poll.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

// Shows each window of names that is not activated yet and marks it activated; returns their
// handles, and sets *hasMain when the main window is among them.
std::vector<int64_t> showNewWindows(const Kit& kit, const std::vector<std::string>& names,
                                    bool* hasMain) {
    std::vector<int64_t> shown;
    for (const std::string& n : names) {
        Window* w = kit.window(n);
        if (!w || w->activated()) continue;
        w->setActivated();
        if (w->isMain()) *hasMain = true;
        shown.push_back(w->handle());
        w->activate();
    }
    return shown;
}

// The windows of handles that are still defined; the windows' actions may have released some.
std::vector<Window*> stillDefined(const Kit& kit, const std::vector<int64_t>& handles) {
    std::vector<Window*> out;
    for (int64_t h : handles)
        if (Window* w = kit.windowByHandle(h)) out.push_back(w);
    return out;
}

}  // namespace

void Kit::activate(const std::vector<std::string>& names, bool noWait) {
    bool hasMain = false;
    const std::vector<int64_t> shown = showNewWindows(*this, names, &hasMain);
    processMessages();
    for (int64_t h : shown)  // looked up afresh: an init action may release a window
        if (Window* w = windowByHandle(h); w && w->definition().onInit) {
            Action init = w->definition().onInit;
            init();
        }
    for (int64_t h : shown)
        if (Window* w = windowByHandle(h)) w->focusFirstTabStopIfNone();
    if (noWait || shown.empty()) return;
    if (hasMain) {
        messageLoop();
        return;
    }
    runUntilDestroyed(stillDefined(*this, shown));
}

void Kit::processMessages() {
    handlePendingMessages(registry_);
}

void Kit::messageLoop() {
    // Runs until the process ends, or until a test asks the innermost loop to end.
    loops_.runUntilQuit();
}

void Kit::runUntilDestroyed(const std::vector<Window*>& windows) {
    loops_.runUntilDestroyed(windows);
}

void Kit::quitInnermostLoop() {
    loops_.quitInnermost();
}

}  // namespace velmora::kit
