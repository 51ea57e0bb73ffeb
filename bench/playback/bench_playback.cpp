// The cost of playing a song: a generated MP3 played through the player's real back end into a
// private sound server with a null sink, and, in the same run and alternating with it, mpg123
// on the same file into the same server. Prints, as medians over the runs, processor seconds
// per second of audio of each player and of the server while it played, wake-ups per second,
// and the player's cost (with the server's share) as a ratio against mpg123's:
//   playback ratio_mpg123=R
// A last run on SDL's dummy driver counts the wake-ups of the player's main thread, whose only
// waits while a song plays are the playing loop's one-second waits.
//
//   bench_playback [--runs=N] [--seconds=S]        (defaults: 3 runs of a 60 s song)
//   bench_playback --play FILE                     (the player's side, run by the benchmark)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/playback/processes.h"
#include "bench/playback/sound_server.h"
#include "kit/loops/waits.h"
#include "kit/media/audio_backend.h"

namespace fs = std::filesystem;
using namespace velmora;
using namespace velmora::bench;

namespace {

// The player's side: the playing loop's poll of the position and its one-second wait, on the
// real back end, until the song has ended. Prints the main thread's wake-ups.
int playSong(const char* file) {
    auto media = media::makeAudioBackend();
    media->open(file);
    if (media->length() <= 0) return 1;
    media->play();
    while (media->position() < media->length())
        kit::INKEY(1);
    Usage self = {};
    std::ifstream in("/proc/thread-self/status");
    for (std::string line; std::getline(in, line);)
        if (line.find("ctxt_switches:") != std::string::npos)
            self.wakeups += std::atoll(line.c_str() + line.find(':') + 1);
    std::printf("%lld\n", self.wakeups);
    return 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One play of the song by one player, with the server's usage over the same time.
struct Run {
    double cpu = 0;           // the player's processor seconds per audio second
    double wakeups = 0;       // the player's wake-ups per second, all threads
    double mainWakeups = -1;  // the player's main thread's, where it reports them
    double serverCpu = 0;
    double serverWakeups = 0;
    double total() const { return cpu + serverCpu; }
};

bool play(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const SoundServer* server, double audioSeconds, const std::string& out, Run* run) {
    using Clock = std::chrono::steady_clock;
    Usage serverBefore = server ? usageOf(server->pid()) : Usage{};
    Clock::time_point t0 = Clock::now();
    pid_t pid = spawn(argv, env, out);
    Usage usage;
    if (pid <= 0 || !waitFor(pid, &usage)) return false;
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Usage serverUsed = server ? usageOf(server->pid()) - serverBefore : Usage{};
    run->cpu = usage.cpuSeconds / audioSeconds;
    run->wakeups = static_cast<double>(usage.wakeups) / wall;
    run->serverCpu = serverUsed.cpuSeconds / audioSeconds;
    run->serverWakeups = static_cast<double>(serverUsed.wakeups) / wall;
    if (!out.empty()) {
        std::ifstream in(out);
        long long n = -1;
        if (in >> n) run->mainWakeups = static_cast<double>(n) / wall;
    }
    return true;
}

void printRuns(const char* name, const std::vector<Run>& runs) {
    auto pick = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& r : runs)
            v.push_back(r.*field);
        return median(v);
    };
    std::vector<double> totals;
    for (const Run& r : runs)
        totals.push_back(r.total());
    const double total = median(totals);
    std::printf("  %-8s cpu %.4f s/s  wake-ups %6.1f/s", name, pick(&Run::cpu),
                pick(&Run::wakeups));
    if (pick(&Run::mainWakeups) >= 0) std::printf(" (main thread %.1f/s)", pick(&Run::mainWakeups));
    std::printf(
        "   server cpu %.4f s/s  wake-ups %6.1f/s   together %.4f s/s (%.2f %% of a core)\n",
        pick(&Run::serverCpu), pick(&Run::serverWakeups), total, 100 * total);
}

int skip(const std::string& why) {
    std::printf("playback skipped: %s\n", why.c_str());
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: bench_playback [--runs=N] [--seconds=S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--play") == 0) return playSong(argv[2]);
    int runs = 3;
    int seconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::atoi(argv[i] + 10);
        else
            return usage();
    }
    if (runs < 1 || seconds < 1) return usage();
    for (const char* tool : {"sox", "lame", "mpg123"})
        if (!onPath(tool)) return skip(std::string(tool) + " is not installed");

    char folderName[] = "/tmp/velmora-bench-playback-XXXXXX";
    if (!mkdtemp(folderName)) return skip("no scratch folder");
    const std::string folder = folderName;
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } cleanup{folder};

    const std::string wav = folder + "/song.wav", mp3 = folder + "/song.mp3";
    if (!bench::run({"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                     std::to_string(seconds), "sine", "220-880", "vol", "0.5"}) ||
        !bench::run({"lame", "--quiet", "--cbr", "-b", "128", wav, mp3}))
        return skip("the song could not be made with sox and lame");

    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string out = folder + "/main-thread";
    std::vector<Run> player, mpg123;
    {
        SoundServer server(folder);
        if (!server.running()) return skip(server.why());
        std::vector<std::string> playerEnv = server.clientEnv();
        playerEnv.push_back("SDL_AUDIODRIVER=pulseaudio");
        for (int r = 0; r < runs; ++r) {
            // Alternating which goes first, so a change in the machine's load falls on both.
            for (int turn = 0; turn < 2; ++turn) {
                bool ours = (r + turn) % 2 == 0;
                Run run;
                bool ok = ours ? play({self, "--play", mp3}, playerEnv, &server, seconds, out, &run)
                               : play({"mpg123", "-q", "-o", "pulse", mp3}, server.clientEnv(),
                                      &server, seconds, "", &run);
                if (!ok)
                    return skip(std::string(ours ? "the player" : "mpg123") +
                                " could not play into the private server");
                (ours ? player : mpg123).push_back(run);
            }
        }
    }
    Run dummy;
    if (!play({self, "--play", mp3}, {"SDL_AUDIODRIVER=dummy", "PULSE_SERVER=none"}, nullptr,
              seconds, out, &dummy))
        return skip("the player could not play on SDL's dummy driver");

    std::printf(
        "playback: a %d s MP3 (44100 Hz stereo, 128 kbit/s), %d alternating runs, medians\n",
        seconds, runs);
    printRuns("player", player);
    printRuns("mpg123", mpg123);
    std::printf("  on SDL's dummy driver: player wake-ups %.1f/s, main thread %.1f/s\n",
                dummy.wakeups, dummy.mainWakeups);
    std::vector<double> ratios;
    for (int r = 0; r < runs; ++r)
        ratios.push_back(player[r].total() / std::max(mpg123[r].total(), 1e-9));
    std::printf("playback ratio_mpg123=%.2f\n", median(ratios));
    return 0;
}
