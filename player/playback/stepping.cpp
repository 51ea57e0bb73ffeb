#include "player/playback/stepping.h"

#include "player/playback/marquee.h"
#include "player/playback/media.h"
#include "player/playback/playing_loop.h"
#include "player/playback/song_cursor.h"
#include "runtime/call_stack.h"
#include "runtime/variables.h"

namespace velmora::playback {

namespace {

rt::Value step(const char* name, Move move) {
    rt::ProcScope frame(name, rt::FrameKind::Command, __LINE__);
    if (!inPlayerLayout()) return rt::Value();
    mediaStop();
    // The path table moved.
    selectArea(kPathArea);
    moveTable(move);
    const std::string path = trimmedNome();
    rt::assign("CFILED", rt::Value(path));
    // The song at the path table's new record opened and started.
    mediaOpen(path);
    mediaPlay();
    takeSteppedSong();
    // The name table moved the same way; its name is the marquee's song text.

    selectArea(kNameArea);
    moveTable(move);
    rt::assign("FICHNEW", rt::Value(trimmedNome()));
    // One marquee step at once.
    EFEITO_ABERTURA();
    return rt::Value();
}

}  // namespace

rt::Value ANTERIOR() {
    return step("ANTERIOR", Move::Back);
}

rt::Value SIGUIENTE() {
    return step("SIGUIENTE", Move::On);
}

rt::Value ULTIMO() {
    return step("ULTIMO", Move::Last);
}

}  // namespace velmora::playback
