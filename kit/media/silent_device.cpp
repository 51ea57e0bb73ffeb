// The silent device: a thread that takes as many frames as real time has played since it
// started or was last let go, in steps of about 10 ms, and throws them away. Held, it sleeps.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/media/audio_device.h"

namespace velmora::media {

namespace {

class SilentDevice : public AudioDevice {
  public:
    explicit SilentDevice(RenderFn render)
        : render_(std::move(render)), thread_([this] { run(); }) {}

    ~SilentDevice() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void hold(bool held) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (held_ == held) return;
            held_ = held;
        }
        wake_.notify_all();
    }

  private:
    static constexpr int kChunkFrames = 1024;

    void run() {
        using Clock = std::chrono::steady_clock;
        std::vector<int16_t> buffer(kChunkFrames * kDeviceChannels);
        Clock::time_point start = Clock::now();
        int64_t taken = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_) {
            if (held_) {
                wake_.wait(lock, [this] { return quit_ || !held_; });
                start = Clock::now();
                taken = 0;
                continue;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(10));
            if (quit_ || held_) continue;
            lock.unlock();
            auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            int64_t due = elapsed.count() * kDeviceRate / 1000000;
            while (taken < due) {
                int frames = static_cast<int>(std::min<int64_t>(due - taken, kChunkFrames));
                render_(buffer.data(), frames);
                taken += frames;
            }
            lock.lock();
        }
    }

    RenderFn render_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool held_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace

std::unique_ptr<AudioDevice> openSilentDevice(RenderFn render) {
    return std::make_unique<SilentDevice>(std::move(render));
}

}  // namespace velmora::media
