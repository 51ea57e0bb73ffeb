// The processes the playback benchmark starts, and what the kernel counts of them: processor
// time (user and system) and wake-ups (context switches, voluntary and forced, of every thread).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmora::bench {

// The processor time and wake-ups a process has had so far (or had in all, once ended).
struct Usage {
    double cpuSeconds = 0;
    long long wakeups = 0;
};

inline Usage operator-(const Usage& a, const Usage& b) {
    return {a.cpuSeconds - b.cpuSeconds, a.wakeups - b.wakeups};
}

// A running process's usage so far, from /proc/<pid>/stat and /proc/<pid>/task/*/status (of
// threads that have ended, only the processor time is kept); zeros when it has gone.
Usage usageOf(pid_t pid);

// Starts argv[0] (found on PATH) with `env` added to this process's environment; stdout goes to
// `out` when it is not empty. -1 when it cannot be started.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& out = "");

// Waits for a child and gives its whole usage; false when it did not exit with 0.
bool waitFor(pid_t pid, Usage* usage);

// Asks a child to end (SIGTERM), waits for it and, after two seconds, kills it.
void end(pid_t pid);

// True when `program` is an executable on PATH.
bool onPath(const std::string& program);

// Runs a command to its end with stdout and stderr discarded; true when it exits with 0.
bool run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

}  // namespace velmora::bench
