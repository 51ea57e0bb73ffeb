// Memory that runs out: the fault report in "error.log" beside the executable and exit code 1,
// for an allocation that operator new cannot satisfy and for a std::bad_alloc that nothing
// catches. Each case runs in a child process, which really ends.
#include "runtime/out_of_memory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/error_stop.h"
#include "tests/runtime/fake_host.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif

namespace velmora::rt {
namespace {

using testing::FakeHost;
using testing::readBytes;
using testing::ScratchFolder;

// The fake host, but its end of the process is the real one.
class ExitingHost : public FakeHost {
  public:
    using FakeHost::FakeHost;
    [[noreturn]] void endProcess(int code) override { std::_Exit(code); }
};

// Starts the runtime over the host and runs `fail` inside MAIN and a library operation.
template <typename Fail>
void failInsideMain(ExitingHost& host, Fail fail) {
    setHost(&host);
    CallStack::frames().clear();
    installErrorStop();
    installOutOfMemoryHandler();
    ProcScope main("MAIN", FrameKind::Command, 12);
    LibScope restore("__MVRESTORE");
    fail();
}

// What nothing catches, as the window layer throws it where an allocation of its own failed.
[[noreturn]] void throwBadAlloc() {
    throw std::bad_alloc();
}
void uncaught() noexcept {
    throwBadAlloc();
}
[[noreturn]] void throwLogicError() {
    throw std::logic_error("not about memory");
}

class OutOfMemory : public ::testing::Test {
  protected:
    void expectReport() {
        std::string report = readBytes(folder / "error.log");
        EXPECT_EQ(report.rfind("Application Internal Error - " + (folder / "velmora").string() +
                                   "\r\nTerminated at: 2010.03.05 14:03:09\r\n",
                               0),
                  0u)
            << report;
        EXPECT_NE(report.find("\r\nUnrecoverable error 9001: Out of memory\r\n"
                              "Called from __MVRESTORE(0)\r\n"
                              "Called from MAIN(12)\r\n" +
                              std::string(72, '-') + "\r\n"),
                  std::string::npos)
            << report;
        EXPECT_FALSE(std::filesystem::exists(folder / "ErrorLog.htm"));
    }
    ScratchFolder folder;
};

TEST_F(OutOfMemory, AnAllocationThatFailsWritesTheFaultReportAndEndsWithCodeOne) {
#ifdef VELMORA_ASAN
    GTEST_SKIP() << "the address sanitizer's operator new ends the process itself";
#else
    ExitingHost host(folder.path());
    EXPECT_EXIT(
        failInsideMain(host,
                       [] {
                           std::vector<char*> blocks;
                           blocks.push_back(static_cast<char*>(::operator new (size_t{1} << 62)));
                       }),
        ::testing::ExitedWithCode(1), "");
    expectReport();
#endif
}

TEST_F(OutOfMemory, AnUncaughtBadAllocWritesTheFaultReportAndEndsWithCodeOne) {
    ExitingHost host(folder.path());
    EXPECT_EXIT(failInsideMain(host, uncaught), ::testing::ExitedWithCode(1), "");
    expectReport();
}

TEST_F(OutOfMemory, AnyOtherUncaughtExceptionAbortsWithoutAReport) {
    ExitingHost host(folder.path());
    EXPECT_EXIT(failInsideMain(host, []() noexcept { throwLogicError(); }),
                ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "error.log"));
}

}  // namespace
}  // namespace velmora::rt
