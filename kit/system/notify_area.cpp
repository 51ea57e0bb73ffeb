#include "kit/system/notify_area.h"

namespace velmora::kit {

NotifyAreaWatch::NotifyAreaWatch(std::function<bool()> isPresent, std::chrono::milliseconds wait,
                                 Events events)
    : isPresent_(std::move(isPresent)),
      deadline_(std::chrono::steady_clock::now() + wait),
      events_(std::move(events)),
      timer_(std::make_unique<QTimer>()) {
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { look(); });
    timer_->start(kWaitPoll);
}

void NotifyAreaWatch::look() {
    const bool present = isPresent_();
    switch (state_) {
        case State::Waiting:
            // The deadline is read from the clock: while the start step keeps the thread busy
            // (an index rebuild) the ticks merge, and counting them would stretch the wait.
            if (present)
                settle(State::Present, events_.present);
            else if (std::chrono::steady_clock::now() >= deadline_) {
                timer_->setInterval(kLaterPoll);
                settle(State::Missing, events_.missing);
            }
            break;
        case State::Missing:
            if (present) settle(State::Present, events_.appeared);
            break;
        case State::Present:
            break;
    }
}

void NotifyAreaWatch::settle(State s, const std::function<void()>& event) {
    state_ = s;
    if (s == State::Present) timer_->stop();
    if (event) event();
}

}  // namespace velmora::kit
