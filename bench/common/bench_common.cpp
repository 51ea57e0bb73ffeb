/*
 * Provides the pieces every benchmark shares: song paths from a seeded generator, a command line
 * parsed into sizes and library sizes, a scratch folder per run, and summaries of samples by
 * median. Memory figures are read from the kernel's files for the process. resetPeakMemory trims
 * the heap and starts a new peak, which peakMemorySinceResetMiB reads later, so the two must be
 * called in that order around a figure.
 */
#include "bench/common/bench_common.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace velmora::bench {

std::string songPath(std::mt19937& rng) {
    static const char* roots[] = {"C:\\Users\\maria\\Music\\", "D:\\Mp3\\", "E:\\Backup\\Songs\\"};
    static const char* artists[] = {"Caetano Veloso", "Mercedes Sosa", "Soda Stereo",
                                    "Los Fabulosos",  "Gilberto Gil",  "Silvio Rodriguez",
                                    "Violeta Parra",  "Tom Jobim"};
    // Each piece draws from rng in turn, so the order of these draws decides which path a given
    // seed produces.
    std::string s = roots[rng() % 3];
    s += artists[rng() % 8];
    s += "\\Album ";
    s += std::to_string(rng() % 40);
    s += "\\";
    s += std::to_string(1 + rng() % 20);
    s += " - Track ";
    // The track name has 5 to 29 characters with a blank at every sixth place, so a length of 7
    // gives five letters, a blank and a letter.
    for (int i = 0, n = 5 + static_cast<int>(rng() % 25); i < n; ++i)
        s += static_cast<char>(i % 6 == 5 ? ' ' : 'a' + rng() % 26);
    s += ".mp3";
    // The path is cut to kWidth so that it fits the field NOME.
    if (s.size() > kWidth) s.resize(kWidth);
    return s;
}

std::vector<std::string> songPaths(uint32_t n) {
    // Seeding with n makes the paths depend on n alone, so two calls with equal n return equal
    // vectors.
    std::mt19937 rng(n);
    std::vector<std::string> values(n);
    for (auto& v : values)
        v = songPath(rng);
    return values;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Options parseOptions(int argc, char** argv, std::vector<uint32_t> defaultSizes, const char* usage,
                     bool withLibraries,
                     std::vector<std::pair<uint32_t, uint32_t>> defaultIntoLibraries) {
    Options o;
    auto fail = [&] {
        std::fprintf(stderr, "usage: %s\n", usage);
        std::exit(2);
    };
    // Reads a decimal count from 1 to 10,000,000 and leaves end just after its digits for the
    // checks that follow; no digits, or a value out of range, exits with the usage.
    auto count = [&](const char* from, char** end) {
        unsigned long n = std::strtoul(from, end, 10);
        if (*end == from || n < 1 || n > 10000000) fail();
        return static_cast<uint32_t>(n);
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        char* end = nullptr;
        if (std::strncmp(a, "--samples=", 10) == 0) {
            long k = std::strtol(a + 10, &end, 10);
            if (*end != '\0' || k < 1 || k > 1000) fail();
            o.samples = static_cast<int>(k);
        } else if (std::strncmp(a, "--dir=", 6) == 0 && a[6] != '\0') {
            o.dir = a + 6;
        } else {
            o.sizes.push_back(count(a, &end));
            uint32_t library = 0;
            // With libraries, "1000+100000" gives a size of 1000 into a library of 100000;
            // otherwise the '+' is left over and the next check fails.
            if (withLibraries && *end == '+') library = count(end + 1, &end);
            if (*end != '\0') fail();
            o.libraries.push_back(library);
        }
    }
    // The defaults apply only when no size was given, so --samples or --dir on their own still get
    // them.
    if (o.sizes.empty()) {
        o.sizes = std::move(defaultSizes);
        o.libraries.assign(o.sizes.size(), 0);
        for (const auto& [n, library] : defaultIntoLibraries) {
            o.sizes.push_back(n);
            o.libraries.push_back(library);
        }
    }
    return o;
}

int samplesFor(const Options& o, uint32_t n) {
    if (o.samples > 0) return o.samples;
    // For example, 99999 records take 21 samples and 100000 take 5.
    return n < 100000 ? 21 : 5;
}

ScratchFolder::ScratchFolder(const Options& o, const std::string& name) {
    fs::path base = o.dir.empty() ? fs::temp_directory_path() : fs::path(o.dir);
    // The process id in the name gives runs that happen at the same time folders of their own.
    fs::path p = base / (name + "-" + std::to_string(::getpid()));
    fs::create_directories(p);
    path_ = p.string();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when the removal fails.
    fs::remove_all(path_, ec);
}

std::string ScratchFolder::file(const std::string& name) const {
    return (fs::path(path_) / name).string();
}

double Samples::median() const {
    std::vector<double> s = seconds_;
    std::sort(s.begin(), s.end());
    size_t m = s.size() / 2;
    // An even count averages the two middle values, so {1, 2, 3, 4} gives 2.5.
    return s.size() % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

double Samples::min() const {
    return *std::min_element(seconds_.begin(), seconds_.end());
}

double Samples::max() const {
    return *std::max_element(seconds_.begin(), seconds_.end());
}

void printFigure(const char* label, const Samples& s, uint32_t n, const char* baselineName,
                 const Samples& baseline) {
    double m = s.median();
    // The rate is in microseconds per record: a median of 0.5 s over 10000 records prints 50.
    std::printf("  %-34s %9.4f s %9.2f us/rec  [%.4f .. %.4f]  %7.2fx %s\n", label, m, m * 1e6 / n,
                s.min(), s.max(), m / baseline.median(), baselineName);
}

double peakMemoryMiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void resetPeakMemory() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

namespace {

// A line "<name>: <n> kB" of /proc/self/status, in MiB; 0 when it is missing.
double statusMiB(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(name);
    // The ':' test keeps a name from matching a longer one that begins with it; strtod skips the
    // blanks and stops at " kB", so "VmRSS:   20480 kB" gives 20.
    while (std::getline(in, line))
        if (line.compare(0, n, name) == 0 && line.size() > n && line[n] == ':')
            return std::strtod(line.c_str() + n + 1, nullptr) / 1024.0;
    return 0;
}

}  // namespace

double peakMemorySinceResetMiB() {
    return statusMiB("VmHWM");
}

double residentMemoryMiB() {
    return statusMiB("VmRSS");
}

}  // namespace velmora::bench
