// The native wrappers as the window code calls them: by name, against the platform over the
// window kit (kit_native_platform.h). SENDMESSAGESTRING gives a window's tooltips their title;
// GETWINDOWLONG reads a window's style for the kit.
#pragma once

#include <string_view>

#include "native/native_args.h"
#include "native/native_platform.h"
#include "runtime/value.h"

namespace velmora::player {

// The program's platform over the kit. REQUIRES: a QApplication exists for the calls that
// reach windows.
native::NativePlatform& nativePlatform();

// Runs the wrapper `name` (without regard to case) with `args`; nil when there is none.
rt::Value callNative(std::string_view name, const native::Args& args);

}  // namespace velmora::player
