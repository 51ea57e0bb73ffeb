// A back end without sound or files, for tests of the playing loop: each path a test names has
// a length, and the position advances with media::clock() while the song plays.
//
// A path reaches its entry by the file-name rule of paths/resolve.h (the exact entry first, else
// the one equal to it without regard to case); a path with no entry is unplayable and reported
// like a missing file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/media/media_backend.h"

namespace velmora::media {

class SimulatedBackend : public MediaBackend {
  public:
    // lengths: path -> length in milliseconds.
    explicit SimulatedBackend(std::map<std::string, int64_t> lengths = {});

    void open(const std::string& path) override;
    void play() override;
    void stop() override;
    void resume() override;
    void setVolume(int level) override;
    int64_t length() const override;
    int64_t position() const override;
    void setNoticeHandler(NoticeHandler handler) override;

    // For tests.
    void setLength(const std::string& path, int64_t ms);
    bool playing() const;
    const std::string& openPath() const { return openPath_; }  // "" when nothing plays
    int volume() const { return volume_; }                     // 1000 until set
    // Every call in order: "open <path>", "play", "stop", "resume", "volume <level>".
    const std::vector<std::string>& calls() const { return calls_; }

  private:
    int64_t now() const;
    void settle() const;

    std::map<std::string, int64_t> lengths_;
    NoticeHandler notice_;
    std::vector<std::string> calls_;
    std::string openPath_;
    int volume_ = 1000;
    int64_t length_ = 0;
    bool started_ = false;
    // Position at the last settle(), the clock then, and whether it is advancing.
    mutable int64_t position_ = 0;
    mutable int64_t since_ = 0;
    mutable bool playing_ = false;
};

}  // namespace velmora::media
