#include "kit/controls/timer_control.h"

#include "kit/kit.h"
#include "kit/media/clock.h"
#include "kit/names.h"

namespace velmora::kit {

TimerControl::TimerControl(Window& owner, const TimerSpec& def)
    : Control(owner, def.name, ControlKind::Timer),
      id_(Kit::instance().newCommandId()),
      interval_(std::max(1, def.intervalMs)),
      action_(def.action) {
    qtimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&qtimer_, &QTimer::timeout, [this] { wake(); });
    start();
}

void TimerControl::start() {
    due_ = media::clock().nowMs() + interval_;
    running_ = true;
    qtimer_.start(interval_);
}

bool TimerControl::wake() {
    if (!running_ || inTick_) return false;
    const int64_t now = media::clock().nowMs();
    // A wake-up a little early (the Qt timer's own slack) counts as on time.
    if (now < due_ - interval_ / 5) return false;
    due_ += interval_;
    if (due_ <= now) due_ = now + interval_;
    // A tick whose action handles messages does not start another; the flag drops again
    // however the action ends (the error stop may leave it by an exception in tests).
    struct Flag {
        bool& f;
        explicit Flag(bool& b) : f(b) { f = true; }
        ~Flag() { f = false; }
    } inTick(inTick_);
    Action a = action_;
    if (a) a();
    return true;
}

Value TimerControl::get(std::string_view property) {
    const std::string p = nameKey(property);
    if (p == "VALUE") return static_cast<int64_t>(interval_);
    if (p == "ENABLED") return running_;
    return Value();
}

void TimerControl::set(std::string_view property, const Value& v) {
    const std::string p = nameKey(property);
    if (p == "VALUE") {
        interval_ = static_cast<int>(std::max<int64_t>(1, asInt(v)));
        if (running_) start();
    } else if (p == "ENABLED") {
        if (asBool(v) && !running_)
            start();
        else if (!asBool(v))
            shutdown();
    }
}

void TimerControl::shutdown() {
    running_ = false;
    qtimer_.stop();
}

}  // namespace velmora::kit
