// Whether the user can reach the program through its notification-area icon. Where no
// notification area runs (a desktop without one, a Wayland session without a D-Bus notification
// host) a window hidden behind its icon could never be reached or ended again.
//
// A tray host may come up just after the session starts, so the watch gives its first answer
// only once an area has been found or a short wait has passed without one. After "missing" it
// goes on looking, once a second, and tells when an area appears; once one is there it stops.
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace velmora::kit {

class NotifyAreaWatch {
  public:
    enum class State { Waiting, Present, Missing };

    struct Events {
        std::function<void()> present;   // found at the start, within the wait
        std::function<void()> missing;   // none found within the wait
        std::function<void()> appeared;  // found later, after missing
    };

    static constexpr std::chrono::milliseconds kWaitPoll{100};
    static constexpr std::chrono::milliseconds kLaterPoll{1000};

    // Starts looking; the first look comes with the first tick of the message loop.
    // REQUIRES: a QApplication exists. isPresent tells whether an area is there right now.
    NotifyAreaWatch(std::function<bool()> isPresent, std::chrono::milliseconds wait, Events events);

    State state() const { return state_; }
    // Stops looking; the state stays what it is.
    void stop() { timer_->stop(); }

  private:
    void look();
    void settle(State s, const std::function<void()>& event);

    std::function<bool()> isPresent_;
    std::chrono::steady_clock::time_point deadline_;
    Events events_;
    State state_ = State::Waiting;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace velmora::kit
