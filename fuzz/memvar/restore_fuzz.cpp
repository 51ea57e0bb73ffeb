// Reads arbitrary bytes as the settings file TARVE3.MEM through the start-up that reads it, then
// runs the marquee's steps, which use what it restored (the song text and the marquee's counters):
// every input must end in variables, dropped records or an argument error, never in a crash or a
// hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/commands/start_up.h"
#include "player/playback/marquee_step.h"
#include "player/runtime/call_stack.h"
#include "player/runtime/error.h"
#include "player/runtime/variables.h"
#include "player/tables/memvar/memvar.h"

namespace {

// Steps of the marquee after each start: the title twice and a song text's start.
constexpr int kMarqueeSteps = 120;

// A folder of this process's own, made the current folder (the settings file's), removed when
// the process ends.
struct FuzzFolder {
    std::string folder, file;
    FuzzFolder() {
        char name[] = "/tmp/velmora-memfuzz-XXXXXX";
        if (!::mkdtemp(name) || ::chdir(name) != 0) std::abort();
        folder = name;
        file = folder + "/TARVE3.MEM";
    }
    ~FuzzFolder() {
        ::unlink(file.c_str());
        ::rmdir(folder.c_str());
    }
};

const std::string& memPath() {
    static FuzzFolder f;
    return f.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    rt::setErrorHandler([](const rt::ErrorRecord&) { return rt::ErrorAnswer::Default; });
    std::FILE* f = std::fopen(memPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    rt::resetVariables();
    {
        rt::ProcScope main("MAIN", rt::FrameKind::Command);
        // The program-wide variables made, then the settings file read over them.
        commands::mainFirstHalf(main);
        for (int i = 0; i < kMarqueeSteps; ++i)
            if (!playback::advanceMarquee(main)) break;
        // The restored variables must survive a save and a second restore.
        tables::memvar::MVSAVE(memPath(), "*", true);
        tables::memvar::MVRESTORE(memPath(), true);
    }
    rt::resetVariables();
    return 0;
}
