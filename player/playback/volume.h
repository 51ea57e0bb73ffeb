// The volume slider's end of movement: the media control's volume and the level label.
#pragma once

#include "runtime/value.h"

namespace velmora::playback {

// Reads the position v (0 to 10) of Slider_1, sets Player_1's volume to v * 100 and shows v
// right-aligned in two characters in LabelSli (" 0" to " 9", "10"). The only place the volume
// is ever set; runs once per movement of the slider, at its end.
rt::Value SLIDER1_CHANGE();

}  // namespace velmora::playback
