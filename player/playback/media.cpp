/*
 * Turns each media operation into one kit call on the main window's player control. Open and
 * Volume pass the caller's place on to the kit; Play, Stop, Resume and the two reads pass none.
 */
#include "player/playback/media.h"

#include "kit/facade.h"

namespace velmora::playback {

void mediaOpen(const std::string& path, const SourcePlace& where) {
    kit::DOMETHOD(kMainWindow, kPlayer, "Open", {kit::Value(path)}, where);
}

void mediaPlay() {
    kit::DOMETHOD(kMainWindow, kPlayer, "Play");
}

void mediaStop() {
    kit::DOMETHOD(kMainWindow, kPlayer, "Stop");
}

void mediaResume() {
    kit::DOMETHOD(kMainWindow, kPlayer, "Resume");
}

// The level goes to the control as given, with no range check here; SLIDER1_CHANGE sends 0 to
// 1000.
void mediaVolume(int64_t level, const SourcePlace& where) {
    kit::SETPROPERTY(kMainWindow, kPlayer, "Volume", kit::Value(level), where);
}

int64_t mediaLength() {
    return kit::asInt(kit::GETPROPERTY(kMainWindow, kPlayer, "Length"));
}

int64_t mediaPosition() {
    return kit::asInt(kit::GETPROPERTY(kMainWindow, kPlayer, "Position"));
}

}  // namespace velmora::playback
