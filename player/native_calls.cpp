/*
 * Finds a native wrapper by name and runs it against one KitNativePlatform built on first use and
 * shared by every call; an unknown name gives nil.
 */
#include "player/native_calls.h"

#include "native/wrappers.h"
#include "player/kit_native_platform.h"

namespace velmora::player {

native::NativePlatform& nativePlatform() {
    static KitNativePlatform platform;
    return platform;
}

rt::Value callNative(std::string_view name, const native::Args& args) {
    native::NativeFn fn = native::findNative(name);
    if (!fn) return rt::Value();
    return fn(nativePlatform(), args);
}

}  // namespace velmora::player
