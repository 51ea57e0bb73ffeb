#include "player/playback/stepping.h"

#include "player/playback/marquee.h"
#include "player/playback/media.h"
#include "player/playback/playing_loop.h"
#include "player/playback/song_cursor.h"
#include "player/runtime/call_stack.h"
#include "player/runtime/variables.h"

namespace velmora::playback {

namespace {

rt::Value step(const char* name, Move move) {
    rt::ProcScope frame(name, rt::FrameKind::Command, __LINE__);
    if (!inPlayerLayout()) return rt::Value();
    mediaStop();

    frame.setLine(__LINE__);
    selectArea(kPathArea);
    moveTable(move);
    const std::string path = trimmedNome();
    rt::assign("CFILED", rt::Value(path));
    frame.setLine(__LINE__);
    mediaOpen(path);
    mediaPlay();
    takeSteppedSong();

    frame.setLine(__LINE__);
    selectArea(kNameArea);
    moveTable(move);
    rt::assign("FICHNEW", rt::Value(trimmedNome()));
    frame.setLine(__LINE__);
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
