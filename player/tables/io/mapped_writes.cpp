#include "player/tables/io/mapped_writes.h"

#include <sys/mman.h>

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace velmora::tables::io {

namespace {

// The copy under way on this thread, if any: where a bus error jumps back to. Volatile and
// fenced, so that the compiler neither drops nor moves the stores around the copy.
thread_local sigjmp_buf* volatile tCopy = nullptr;
struct sigaction gBefore;

void onBusError(int signal, siginfo_t* info, void* context) {
    if (tCopy != nullptr) siglongjmp(*tCopy, 1);
    // Not one of our copies: the handler there before, or the default (the process ends).
    if ((gBefore.sa_flags & SA_SIGINFO) != 0 && gBefore.sa_sigaction != nullptr) {
        gBefore.sa_sigaction(signal, info, context);
        return;
    }
    if (gBefore.sa_handler != SIG_DFL && gBefore.sa_handler != SIG_IGN &&
        gBefore.sa_handler != nullptr) {
        gBefore.sa_handler(signal);
        return;
    }
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(SIGBUS, &plain, nullptr);
    ::raise(SIGBUS);
}

bool installHandler() {
    struct sigaction a = {};
    a.sa_sigaction = onBusError;
    // SA_NODEFER: the jump back leaves the signal mask as it is, so the next bus error is not
    // blocked; the jump itself saves and restores no mask (no system call per copy).
    a.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&a.sa_mask);
    return ::sigaction(SIGBUS, &a, &gBefore) == 0;
}

bool handlerInstalled() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] { installed = installHandler(); });
    return installed;
}

// The copy, apart so that nothing of its caller's frame lives across the jump.
__attribute__((noinline)) bool guardedCopy(char* to, const void* from, size_t n) {
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) {
        tCopy = nullptr;
        return false;
    }
    tCopy = &jump;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tCopy = nullptr;
    return true;
}

}  // namespace

MappedWrites::~MappedWrites() {
    unmap();
}

void MappedWrites::unmap() {
    if (map_ != nullptr) ::munmap(map_, kReserve);
    map_ = nullptr;
}

bool MappedWrites::write(uint64_t offset, const void* buf, size_t n, uint64_t fileSize,
                         bool* failed) {
    *failed = false;
    if (givenUp_ || sizeof(void*) < 8 || offset + n > fileSize || offset + n > kReserve)
        return false;
    if (map_ == nullptr) {
        if (!handlerInstalled()) {
            givenUp_ = true;
            return false;
        }
        void* m = ::mmap(nullptr, kReserve, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (m == MAP_FAILED) {
            givenUp_ = true;
            return false;
        }
        map_ = static_cast<char*>(m);
    }
    if (guardedCopy(map_ + offset, buf, n)) return true;
    *failed = true;
    givenUp_ = true;
    unmap();
    return false;
}

}  // namespace velmora::tables::io
