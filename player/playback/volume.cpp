/*
 * Copies the volume slider's position to the player control, multiplied by 100, and to the level
 * label as a two-character string.
 */
#include "player/playback/volume.h"

#include <string>

#include "kit/facade.h"
#include "player/names/main_window_controls.h"
#include "player/playback/media.h"
#include "runtime/call_stack.h"

namespace velmora::playback {

namespace {

// A whole number right-aligned in two characters.
std::string twoWide(int64_t v) {
    std::string s = std::to_string(v);
    // Only one-digit values are padded: 7 becomes " 7", while 10 stays "10".
    if (s.size() < 2) s.insert(0, 2 - s.size(), ' ');
    return s;
}

}  // namespace

rt::Value SLIDER1_CHANGE() {
    rt::ProcScope frame("SLIDER1_CHANGE", rt::FrameKind::Command, __LINE__);
    const int64_t v = kit::asInt(kit::GETPROPERTY(kMainWindow, kVolumeSlider, "Value"));
    mediaVolume(v * 100);

    kit::SETPROPERTY(kMainWindow, kVolumeLabel, "Value", kit::Value(twoWide(v)));
    return rt::Value();
}

}  // namespace velmora::playback
