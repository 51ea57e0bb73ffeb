// A window timer. Its ticks do not queue up: while the thread is busy, the ticks that fall due
// merge into one, run when messages are handled again. The tick schedule is read from the
// installed clock (kit/media/clock.h); a Qt timer only wakes the kit to look at it, so a test clock
// decides exactly when a tick is due.
//
// Invariant: at most one tick is run per wake-up, and after a tick the next one is due one
// interval later, or one interval after now when the thread was late by more than a period.
#pragma once

#include <QTimer>
#include <cstdint>

#include "kit/controls/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class TimerControl : public Control {
  public:
    TimerControl(Window& owner, const TimerSpec& def);

    // The Qt timer's timeout, and the kit's look at its timers when it handles messages: runs
    // the action when a tick is due; true when it ran.
    bool wake();
    // "Value" is the interval in milliseconds; "Enabled" starts and stops the timer.
    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    void shutdown() override;
    bool running() const { return running_; }
    int id() const { return id_; }

  private:
    void start();

    int id_;
    int interval_;
    Action action_;
    QTimer qtimer_;
    int64_t due_ = 0;
    bool running_ = false;
    bool inTick_ = false;
};

}  // namespace velmora::kit
