// Reads arbitrary bytes as the settings file TARVE3.MEM through the start-up that reads it, then
// runs the marquee's steps, which use what it restored (the song text and the marquee's counters):
// every input must end in variables, dropped records or an argument error, never in a crash or a
// hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/start_up.h"
#include "player/playback/marquee_step.h"
#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/variables.h"
#include "tables/memvar/memvar.h"

namespace {

// Steps of the marquee after each start: the title twice and a song text's start.
constexpr int kMarqueeSteps = 120;

// A folder of this process's own, the settings file's, removed when the process ends.
struct FuzzFolder {
    std::string folder, file;
    FuzzFolder() {
        char name[] = "/tmp/velmora-memfuzz-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        folder = name;
        file = folder + "/TARVE3.MEM";
    }
    ~FuzzFolder() {
        ::unlink(file.c_str());
        ::rmdir(folder.c_str());
    }
};

const FuzzFolder& fuzzFolder() {
    static FuzzFolder f;
    return f;
}

// The start-up reads TARVE3.MEM from the current folder: the folder is made current for one input
// only, since the fuzzer names its own files relative to the folder it was started in.
class InFolder {
  public:
    explicit InFolder(const std::string& folder) {
        if (!::getcwd(before_, sizeof before_) || ::chdir(folder.c_str()) != 0) std::abort();
    }
    ~InFolder() {
        if (::chdir(before_) != 0) std::abort();
    }

  private:
    char before_[4096];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    rt::setErrorHandler([](const rt::ErrorRecord&) { return rt::ErrorAnswer::Default; });
    const FuzzFolder& folder = fuzzFolder();
    std::FILE* f = std::fopen(folder.file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    rt::resetVariables();
    {
        InFolder here(folder.folder);
        rt::ProcScope main("MAIN", rt::FrameKind::Command);
        // The program-wide variables made, then the settings file read over them.
        commands::mainFirstHalf(main);
        for (int i = 0; i < kMarqueeSteps; ++i)
            if (!playback::advanceMarquee(main)) break;
        // The restored variables must survive a save and a second restore.
        tables::memvar::MVSAVE(folder.file, "*", true);
        tables::memvar::MVRESTORE(folder.file, true);
    }
    rt::resetVariables();
    return 0;
}
