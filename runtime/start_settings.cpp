/*
 * Holds the character set, message language and balloon-tooltip flag in one function-local static,
 * so every caller shares the same state. Each select function records its call site, swaps the new
 * value in and returns the old one. resetStartSettings restores the defaults by assigning a fresh
 * StartSettings.
 */
#include "runtime/start_settings.h"

#include <utility>
#include "runtime/call_stack.h"

namespace velmora::rt {

namespace {
struct StartSettings {
    std::string characterSet = "EN";
    std::string language = "EN";
    bool balloon = false;
};
StartSettings& state() {
    static StartSettings s;
    return s;
}
template <typename T>
T swapIn(T& slot, T value) {
    T before = std::move(slot);
    slot = std::move(value);
    return before;
}
}  // namespace

std::string characterSet() {
    return state().characterSet;
}
std::string selectCharacterSet(std::string name, const SourcePlace& where) {
    rt::noteCallSite(where);
    return swapIn(state().characterSet, std::move(name));
}
std::string messageLanguage() {
    return state().language;
}
std::string selectMessageLanguage(std::string name, const SourcePlace& where) {
    rt::noteCallSite(where);
    return swapIn(state().language, std::move(name));
}
bool tooltipBalloon() {
    return state().balloon;
}
bool SETTOOLTIPBALLOON(bool on, const SourcePlace& where) {
    rt::noteCallSite(where);
    return swapIn(state().balloon, on);
}
void resetStartSettings() {
    state() = StartSettings{};
}

}  // namespace velmora::rt
