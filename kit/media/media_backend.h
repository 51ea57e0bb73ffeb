// The media control's back end: the one song the player has open, played on a thread of its own.
//
// Length and Position are milliseconds. What callers rely on:
// - open(path) replaces what is open: the song that was sounding stops, the new one is ready at
//   its beginning, and play() right after open() plays it from its start.
// - play() plays the open song from its current position to its end and returns at once; the
//   song sounds on the back end's own thread while the program goes on.
// - stop() stops the song and keeps its position; resume() continues a stopped song from there.
// - setVolume(level) takes 0 (silent) to 1000 (full); the level holds for every later song.
// - Once a song has played to its end, position() == length().
// - A path that cannot be played (empty, missing, not an MP3) is reported through the notice
//   handler without blocking; afterwards length() and position() are 0 and play() does nothing.
//
// Calls come from one thread (the program's). Notices are delivered on that thread, from inside
// the call that caused them; the default handler writes them to stderr.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velmora::media {

struct Notice {
    enum class Kind {
        Unplayable,  // open() was given a path it cannot play
        Device,      // something about the sound device, e.g. playing silently without one
    };
    Kind kind;
    std::string path;     // the path given to open() for Unplayable; empty otherwise
    std::string message;  // one line for the user, complete in itself
};

using NoticeHandler = std::function<void(const Notice&)>;

class MediaBackend {
  public:
    virtual ~MediaBackend() = default;

    // A path names its file whatever the letter case of its components ("/" separates them).
    virtual void open(const std::string& path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void resume() = 0;
    // REQUIRES nothing: levels outside 0..1000 are clamped.
    virtual void setVolume(int level) = 0;
    virtual int64_t length() const = 0;
    virtual int64_t position() const = 0;

    // Replaces the handler; an empty one restores the default (stderr).
    virtual void setNoticeHandler(NoticeHandler handler) = 0;
};

// Writes a notice as one line to stderr.
void printNotice(const Notice& notice);

}  // namespace velmora::media
