#include "player/playback/playing_loop.h"

#include "player/playback/marquee.h"
#include "player/playback/media.h"
#include "player/playback/poll.h"
#include "player/playback/song_cursor.h"
#include "runtime/call_stack.h"
#include "runtime/library.h"
#include "runtime/variables.h"
#include "tables/workarea/commands.h"

namespace velmora::playback {

namespace {

// The running loop, if any, and its count of songs that did not start. Invariant while `failing`:
// every song the loop (or a stepping command during its wait) started since the record
// `firstFailed` of the path table failed to start, and `wraps` counts the returns to the first
// record since then. Having come back to firstFailed after a wrap, or wrapped twice (records may
// have gone in between), the loop has tried every song once. A stepping command moves the path
// table anywhere, so the count begins again at its song.
struct LoopState {
    bool running = false;
    bool failing = false;
    long firstFailed = 0;
    int wraps = 0;
};

LoopState& loop() {
    static LoopState s;
    return s;
}

class RunningLoop {
  public:
    RunningLoop() { loop() = LoopState{true}; }
    ~RunningLoop() { loop() = LoopState{}; }
    RunningLoop(const RunningLoop&) = delete;
    RunningLoop& operator=(const RunningLoop&) = delete;
};

// NLENGTH is compared as the number it is, so a value of any size (a field of that name in the
// current table, say) needs no conversion; one that is no number counts as 0.
bool belowLength() {
    const rt::Value v = rt::readName("NLENGTH");
    return v.isNumber() && static_cast<double>(mediaPosition()) < v.number().value;
}

// The name at the name table's cursor becomes the song text; one marquee step.
void showNameAtCursor(rt::ProcScope& frame) {
    const rt::StepOf step(frame);
    selectArea(kNameArea);
    rt::assign("FICHNEW", rt::Value(trimmedNome()));
    // The marquee types on from the same position, in the new text.
    EFEITO_ABERTURA();
}

// One song started: the song text, the name table one on, the song at the path table's cursor
// opened and started, its length in NLENGTH. True when it started.
bool startSongAtCursor(rt::ProcScope& frame) {
    const rt::StepOf step(frame);
    showNameAtCursor(frame);
    skipWrapping();

    selectArea(kPathArea);
    // CFILED keeps the upper-cased path, but the song opens by the path as stored: on a file
    // system whose names are case-sensitive the upper-cased name may be another file, or none.
    const std::string path = trimmedNome();
    rt::assign("CFILED", rt::UPPER(rt::Value(path)));
    // Opened and started; its length read.
    mediaOpen(path);
    mediaPlay();
    rt::assign("NLENGTH", rt::Value::integer(mediaLength()));
    return belowLength();
}

void noteStart(bool started) {
    LoopState& s = loop();
    if (started) {
        s.failing = false;
    } else if (!s.failing) {
        s.failing = true;
        s.firstFailed = tables::RECNO();  // area 1, right after the start
        s.wraps = 0;
    }
}

// The loop of PRIMERO: one song after another, each played to its end, until every song has
// been tried since the last one that started. Its two parts, waitForSongEnd() and nextRound(),
// are defined below; each takes the place of its call, so that PRIMERO lists the loop's lines
// while they run.

bool nextRound(const SourcePlace& where = SourcePlace::current());
void waitForSongEnd(bool started, const SourcePlace& where = SourcePlace::current());

void runLoop(rt::ProcScope& frame) {
    const rt::StepOf step(frame);
    for (;;) {
        const bool started = startSongAtCursor(frame);
        noteStart(started);
        waitForSongEnd(started);
        // The song has played to its end (or did not start). Unless the library window or a
        // cancelled import holds the tables, the path table goes one song on; the loop ends
        // when it has tried every song since the last one that started.

        if (!nextRound()) return;
    }
}

// Polls while the song plays; a song that does not start still costs one poll. The polls run
// at the caller's place, `where`.
void waitForSongEnd(bool started, const SourcePlace& where) {
    if (!started) pollOnce(where);
    while (belowLength())
        pollOnce(where);
}

}  // namespace

bool playingLoopRunning() {
    return loop().running;
}

void takeSteppedSong() {
    if (!loop().running) return;
    rt::assignVisible("NLENGTH", rt::Value::integer(mediaLength()));
    loop().failing = false;
    noteStart(belowLength());
}

// Play. While the loop runs already, the song at the cursor starts and the loop goes on with
// it; otherwise the loop starts here and runs until every song has been tried.
rt::Value PRIMERO() {
    rt::ProcScope frame("PRIMERO", rt::FrameKind::Command, __LINE__);
    if (!inPlayerLayout()) return rt::Value();
    if (loop().running) {
        // Play during playback: the running loop goes on with the song started here.
        showNameAtCursor(frame);
        noteStart(startSongAtCursor(frame));
        return rt::Value();
    }
    RunningLoop running;
    showNameAtCursor(frame);
    runLoop(frame);
    return rt::Value();
}

namespace {

// The path table one on, wrapping at its end, with the wraps counted. True when the loop has tried
// every song since the last one that started.
bool nextPathTriedAll() {
    LoopState& s = loop();
    if (skipWrapping()) ++s.wraps;
    return s.failing && (s.wraps >= 2 || (s.wraps >= 1 && tables::RECNO() == s.firstFailed));
}

// False when the loop ends. While the library window or a cancelled import has the tables, the
// loop waits for OPENBASEX, which puts both at their first record, and goes on from there.
bool nextRound(const SourcePlace& where) {
    if (!inPlayerLayout()) {
        while (!inPlayerLayout())
            pollOnce(where);
        loop().failing = false;
        return true;
    }
    selectArea(kPathArea, where);
    return !nextPathTriedAll();
}

}  // namespace

}  // namespace velmora::playback
