/*
 * Runs a private PulseAudio daemon as a child process, with every path that it and its clients use
 * kept below one folder. The constructor creates the folders and empty configuration files, spawns
 * the daemon and polls its socket until it accepts a connection. On failure it leaves the reason
 * in why_ and pid_ at -1, so running() is false and clientEnv_ stays empty. The destructor ends
 * the child, and end returns at once for -1.
 */
#include "bench/playback/sound_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "bench/playback/processes.h"

namespace velmora::bench {

namespace {

// True only when something accepts a connection on the socket.
bool answers(const std::string& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A path that would not fit in sun_path with its terminator is refused rather than cut short.
    if (socketPath.size() >= sizeof addr.sun_path) {
        close(fd);
        return false;
    }
    std::strcpy(addr.sun_path, socketPath.c_str());
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

}  // namespace

SoundServer::SoundServer(const std::string& folder) {
    if (!onPath("pulseaudio")) {
        why_ = "pulseaudio is not installed";
        return;
    }
    const std::string run = folder + "/run";
    // A folder that already exists is not an error here; mkdir's result is ignored.
    mkdir(run.c_str(), 0700);
    mkdir((folder + "/state").c_str(), 0700);
    // Empty files in place of the system's daemon.conf and client.conf.
    std::ofstream(folder + "/daemon.conf");
    std::ofstream(folder + "/client.conf");
    const std::string socketPath = run + "/pulse/native";
    const std::vector<std::string> common = {
        "HOME=" + folder,
        "XDG_RUNTIME_DIR=" + run,
        "XDG_CONFIG_HOME=" + folder + "/config",
        "PULSE_RUNTIME_PATH=" + run + "/pulse",
        "PULSE_STATE_PATH=" + folder + "/state",
        "PULSE_CONFIG=" + folder + "/daemon.conf",
        "PULSE_CLIENTCONFIG=" + folder + "/client.conf",
    };
    std::vector<std::string> serverEnv = common;
    pid_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                  "--system=no", "--log-target=stderr", "--log-level=error",
                  "--load=module-null-sink sink_name=bench_null",
                  "--load=module-native-protocol-unix auth-anonymous=1"},
                 serverEnv);
    // Up to 500 tries 10 ms apart, about five seconds; gives up at once if spawn failed.
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
        if (answers(socketPath)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked again because the loop also ends when the tries run out.
    if (pid_ <= 0 || !answers(socketPath)) {
        why_ = "the private PulseAudio server did not start";
        end(pid_);
        pid_ = -1;
        return;
    }
    clientEnv_ = common;
    clientEnv_.push_back("PULSE_SERVER=unix:" + socketPath);
}

SoundServer::~SoundServer() {
    end(pid_);
}

}  // namespace velmora::bench
