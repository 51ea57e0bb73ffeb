#include "runtime/out_of_memory.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "runtime/error.h"

namespace velmora::rt {

const char* const kOutOfMemoryText = "Out of memory";

namespace {

// Enough for the report's texts, the chain of a deep call and the file's buffers.
constexpr size_t kReserveBytes = 256 * 1024;

struct State {
    char* reserve = nullptr;
    bool reporting = false;
    std::terminate_handler previousTerminate = nullptr;
};
State& state() {
    static State s;
    return s;
}

[[noreturn]] void outOfMemory() {
    State& s = state();
    if (s.reporting) std::_Exit(1);  // the report itself ran out: it is lost
    s.reporting = true;
    std::free(s.reserve);
    s.reserve = nullptr;
    unrecoverableFault(kOutOfMemoryFault, kOutOfMemoryText);
}

void onNewFailure() {
    outOfMemory();
}

[[noreturn]] void onTerminate() {
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            outOfMemory();
        } catch (...) {
        }
    }
    if (state().previousTerminate) state().previousTerminate();
    std::abort();
}

}  // namespace

void installOutOfMemoryHandler() {
    State& s = state();
    s.reporting = false;
    if (!s.reserve) {
        s.reserve = static_cast<char*>(std::malloc(kReserveBytes));
        // Touched, so that the pages are really there when they are needed.
        if (s.reserve) std::memset(s.reserve, 0, kReserveBytes);
    }
    std::set_new_handler(onNewFailure);
    if (std::get_terminate() != onTerminate) s.previousTerminate = std::set_terminate(onTerminate);
}

}  // namespace velmora::rt
