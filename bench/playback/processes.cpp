/*
 * Starts, waits for, stops and measures child processes, using fork and exec, wait4 and the Linux
 * /proc files. usageOf reads a live process's processor time from /proc/<pid>/stat and adds up the
 * context switches of each of its threads. waitFor gives the same two figures for a finished child
 * from the kernel's rusage. spawn returns to the parent at once, so each child it starts must
 * later be reaped by waitFor or end; run does both steps for a command that should simply finish.
 */
#include "bench/playback/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace velmora::bench {

namespace {

// The tick rate is asked of sysconf once; if that fails, 100 ticks a second is assumed, so 250
// ticks give 2.5 seconds.
double ticksToSeconds(unsigned long long ticks) {
    static const long perSecond = sysconf(_SC_CLK_TCK);
    return static_cast<double>(ticks) / static_cast<double>(perSecond > 0 ? perSecond : 100);
}

// utime and stime of /proc/<pid>/stat: fields 14 and 15, counted after the name's ')'.
bool cpuOf(pid_t pid, double* seconds) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last ')' is used because the name inside the parentheses may itself hold spaces or ')';
    // the text two characters after it starts at field 3.
    size_t close = all.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(all.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // Stops after field 15 or at the end of the text; fields that are missing leave their value at
    // zero.
    for (int field = 3; field <= 15 && fields >> f; ++field) {
        if (field == 14) utime = std::strtoull(f.c_str(), nullptr, 10);
        if (field == 15) stime = std::strtoull(f.c_str(), nullptr, 10);
    }
    *seconds = ticksToSeconds(utime + stime);
    return true;
}

// A status file that cannot be read counts as zero switches.
long long switchesOf(const std::string& statusFile) {
    std::ifstream in(statusFile);
    long long n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            n += std::atoll(line.c_str() + line.find(':') + 1);
    return n;
}

}  // namespace

Usage usageOf(pid_t pid) {
    Usage u;
    // When the stat file cannot be read, for example because the process has gone, all figures are
    // zero.
    if (!cpuOf(pid, &u.cpuSeconds)) return {};
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') u.wakeups += switchesOf(tasks + "/" + e->d_name + "/status");
        closedir(dir);
    }
    return u;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& out) {
    pid_t pid = fork();
    // The parent gets the child's pid, or -1 when fork fails; only the child goes on below.
    if (pid != 0) return pid;
    for (const std::string& e : env)
        putenv(strdup(e.c_str()));
    int devNull = open("/dev/null", O_RDWR);
    int to = out.empty() ? devNull : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(devNull, 0);
    dup2(to, 1);
    // When output goes to a file, stderr stays the parent's.
    if (out.empty()) dup2(devNull, 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Runs only when exec fails; the status 127 makes waitFor return false.
    _exit(127);
}

bool waitFor(pid_t pid, Usage* usage) {
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    if (usage) {
        // Seconds and microseconds are added separately: 1 s 500000 µs of user time and 0 s 700000
        // µs of system time give 1 + 1.2 = 2.2 s.
        usage->cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
        usage->wakeups = ru.ru_nvcsw + ru.ru_nivcsw;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void end(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // 200 checks 10 ms apart give the child about two seconds before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool onPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

bool run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    pid_t pid = spawn(argv, env);
    return pid > 0 && waitFor(pid, nullptr);
}

}  // namespace velmora::bench
