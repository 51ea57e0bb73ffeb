// The clock and the sleep that the media back ends, the kit's timers and waits, the playing
// loop and the marquee use.
//
// The real clock reads the monotonic clock and sleeps the thread. Tests install a TestClock,
// whose sleep advances its time at once, so nothing waits in real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace velmora::media {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale.
    virtual int64_t nowMs() = 0;
    // Blocks the thread for ms milliseconds without handling messages.
    virtual void sleepMs(int ms) = 0;
};

class TestClock : public Clock {
  public:
    int64_t nowMs() override { return now_; }
    void sleepMs(int ms) override { now_ += ms; }
    void advance(int64_t ms) { now_ += ms; }

  private:
    int64_t now_ = 0;
};

class RealClock : public Clock {
  public:
    int64_t nowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

namespace detail {
inline Clock*& installedClock() {
    static Clock* c = nullptr;
    return c;
}
}  // namespace detail

// The installed clock (the real one unless a test installed another).
inline Clock& clock() {
    static RealClock real;
    Clock* c = detail::installedClock();
    return c ? *c : real;
}

// Installs c (null: the real one again) and returns the one before.
inline Clock* setClock(Clock* c) {
    Clock* before = detail::installedClock();
    detail::installedClock() = c;
    return before;
}

}  // namespace velmora::media
