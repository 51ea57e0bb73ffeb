// The sound server's device: one playback stream of the PulseAudio protocol (PulseAudio's own
// server, or PipeWire's), run by libpulse's threaded main loop. The stream asks for about
// kServerBufferMs ahead, so the server's sink renders in blocks of about 75 ms instead of the
// few milliseconds a short buffer leaves it; hold() corks the stream and dropQueued() flushes
// it, so what is queued is never played out.
//
// render() runs on the main loop's thread with the loop's lock held; every call from the
// program's thread takes that lock too, so render() never runs during one of them.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "kit/media/audio_device.h"

namespace velmora::media {

namespace {

constexpr size_t kFrameBytes = kDeviceChannels * sizeof(int16_t);
// The least the stream asks for at a time.
constexpr int kRefillMs = 25;
// How long the server may take to answer while the device opens.
constexpr int kConnectWaitMs = 3000;

class PulseDevice : public AudioDevice {
  public:
    explicit PulseDevice(RenderFn render) : render_(std::move(render)) {}

    ~PulseDevice() override {
        // No callback runs once the loop has stopped; the stream's queue goes unplayed.
        if (loop_) pa_threaded_mainloop_stop(loop_);
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_threaded_mainloop_free(loop_);
    }

    bool open(std::string* why) {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return fail(why, "the sound server's main loop cannot be made");
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "La Velmora Player");
        if (!context_) return fail(why, "no connection to the sound server can be made");
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return fail(why, pa_strerror(pa_context_errno(context_)));
        if (pa_threaded_mainloop_start(loop_) < 0)
            return fail(why, "the sound server's main loop cannot start");
        Locked lock(loop_);
        if (!waitFor([this] { return contextState(); }))
            return fail(why, pa_strerror(pa_context_errno(context_)));
        return openStream(why);
    }

    bool lost() const override {
        Locked lock(loop_);
        return contextState() < 0 || streamState() < 0;
    }

    int64_t queuedFrames() const override {
        Locked lock(loop_);
        return queued();
    }

    int64_t dropQueued() override {
        Locked lock(loop_);
        int64_t dropped = queued();
        unref(pa_stream_flush(stream_, nullptr, nullptr));
        sinceFlush_ = 0;
        return dropped;
    }

    void hold(bool held) override {
        Locked lock(loop_);
        if (held == held_) return;
        held_ = held;
        unref(pa_stream_cork(stream_, held ? 1 : 0, nullptr, nullptr));
        // The requests made while it was held were not answered: answer them now.
        if (!held) fill(pa_stream_writable_size(stream_));
    }

  private:
    // The loop's lock for one scope.
    struct Locked {
        explicit Locked(pa_threaded_mainloop* loop) : loop(loop) {
            pa_threaded_mainloop_lock(loop);
        }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };

    static bool fail(std::string* why, const char* what) {
        *why = what;
        return false;
    }

    static void unref(pa_operation* op) {
        if (op) pa_operation_unref(op);
    }

    // 1 ready, 0 on the way, -1 failed or ended.
    int contextState() const {
        pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY ? 1 : PA_CONTEXT_IS_GOOD(s) ? 0 : -1;
    }
    int streamState() const {
        if (!stream_) return -1;
        pa_stream_state_t s = pa_stream_get_state(stream_);
        return s == PA_STREAM_READY ? 1 : PA_STREAM_IS_GOOD(s) ? 0 : -1;
    }

    // Waits, the lock held but let go between looks, until state() is no longer 0; true when it
    // became 1. Bounded: a server that does not answer is given up.
    template <typename State>
    bool waitFor(State state) {
        for (int waited = 0; waited < kConnectWaitMs; waited += 5) {
            int s = state();
            if (s != 0) return s > 0;
            pa_threaded_mainloop_unlock(loop_);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pa_threaded_mainloop_lock(loop_);
        }
        return false;
    }

    // REQUIRES: the loop's lock is held and the context is ready.
    bool openStream(std::string* why) {
        const pa_sample_spec spec{PA_SAMPLE_S16NE, kDeviceRate, kDeviceChannels};
        stream_ = pa_stream_new(context_, "Song", &spec, nullptr);
        if (!stream_) return fail(why, pa_strerror(pa_context_errno(context_)));
        pa_stream_set_write_callback(stream_, &PulseDevice::onWritable, this);
        const uint32_t target = static_cast<uint32_t>(kDeviceRate * kServerBufferMs / 1000);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = target * kFrameBytes;
        attr.prebuf = static_cast<uint32_t>(-1);
        // With the latency adjusted, the server splits the buffer into its own (the sink's,
        // which sets how often it wakes) and the stream's, less twice minreq: a small minreq
        // leaves the sink about (200 - 2 * 25) / 2 = 75 ms, refilled from the stream's share.
        // A large minreq would shrink the sink's share to a few blocks and wake the server that
        // much more often.
        attr.minreq = static_cast<uint32_t>(kDeviceRate * kRefillMs / 1000) * kFrameBytes;
        attr.fragsize = static_cast<uint32_t>(-1);
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                           PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_CORKED);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
            return fail(why, pa_strerror(pa_context_errno(context_)));
        if (!waitFor([this] { return streamState(); }))
            return fail(why, pa_strerror(pa_context_errno(context_)));
        const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
        bufferFrames_ = granted && granted->tlength != static_cast<uint32_t>(-1)
                            ? granted->tlength / kFrameBytes
                            : target;
        return true;
    }

    // Frames written and not yet heard. REQUIRES: the loop's lock is held.
    int64_t queued() const {
        pa_usec_t usec = 0;
        int negative = 0;
        // Until the server has said how far it has played, the whole buffer counts as queued:
        // never more, so a server that never says still lets a song end.
        if (pa_stream_get_latency(stream_, &usec, &negative) < 0)
            return std::min(sinceFlush_, bufferFrames_);
        if (negative) return 0;
        usec = std::min<pa_usec_t>(usec, 10 * 1000000);  // whatever the server says
        int64_t frames = static_cast<int64_t>(usec * kDeviceRate / 1000000);
        return std::min(frames, sinceFlush_);
    }

    static void onWritable(pa_stream*, size_t bytes, void* self) {
        static_cast<PulseDevice*>(self)->fill(bytes);
    }

    // Writes `bytes` of what render() gives, in whole frames. REQUIRES: the loop's lock is held.
    void fill(size_t bytes) {
        if (held_) return;
        while (bytes >= kFrameBytes) {
            void* data = nullptr;
            size_t size = bytes;
            if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data) return;
            size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
            if (size == 0) {
                pa_stream_cancel_write(stream_);
                return;
            }
            const int frames = static_cast<int>(size / kFrameBytes);
            render_(static_cast<int16_t*>(data), frames);
            if (pa_stream_write(stream_, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            sinceFlush_ += frames;
            bytes -= size;
        }
    }

    RenderFn render_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool held_ = true;          // the stream starts corked
    int64_t sinceFlush_ = 0;    // frames written since the queue was last dropped
    int64_t bufferFrames_ = 0;  // the buffer the server granted
};

}  // namespace

std::unique_ptr<AudioDevice> openPulseDevice(RenderFn render, std::string* why) {
    auto device = std::make_unique<PulseDevice>(std::move(render));
    if (!device->open(why)) return nullptr;
    return device;
}

}  // namespace velmora::media
