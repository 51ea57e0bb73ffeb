/*
 * Drains pending Qt events and due timer ticks without blocking, repeating while a tick ran.
 */
#include "kit/loops/message_poll.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include "kit/controls/timer_control.h"
#include "kit/windows/window_registry.h"

namespace velmora::kit {

void handlePendingMessages(const WindowRegistry& registry) {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    // At most 100 rounds of events followed by ticks, and at most 1000 dispatcher passes within a
    // round; a round in which no tick runs ends the work.
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        if (d)
            for (int pass = 0; pass < 1000; ++pass)
                if (!d->processEvents(QEventLoop::AllEvents)) break;
        if (!wakeDueTimers(registry)) break;
    }
}

bool wakeDueTimers(const WindowRegistry& registry) {
    bool ticked = false;
    for (int64_t h : registry.timerHandles())  // looked up afresh: a tick may release a window
        if (auto* t = static_cast<TimerControl*>(registry.controlByHandle(h)))
            ticked = t->wake() || ticked;
    return ticked;
}

}  // namespace velmora::kit
