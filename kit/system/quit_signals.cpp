/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the Qt thread through a pipe: the handler writes
 * a byte to its write end, and a notifier owned by the application drains the read end and runs
 * the callback.
 */
#include "kit/system/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace velmora::kit {

namespace {

// Stays -1 if pipe2 fails; the handlers are then not installed.
int wakeFd = -1;

// Only what is safe in a signal handler: one byte written, errno kept.
extern "C" void onQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &byte, 1);
    errno = saved;
}

}  // namespace

void watchQuitSignals(std::function<void()> onQuit) {
    int fds[2];
    // Non-blocking, so a full pipe never stalls the handler and the drain loop below ends once the
    // pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeFd = fds[1];
    auto* notifier =
        new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [fd = fds[0], quit = std::move(onQuit)] {
                         char buf[64];
                         while (::read(fd, buf, sizeof buf) > 0) {
                         }
                         quit();
                     });
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

}  // namespace velmora::kit
