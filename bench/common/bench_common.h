// What every benchmark shares: its command line, the song paths it files, timing, and medians
// of several samples printed against a baseline measured in the same run.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace velmora::bench {

// The text field every benchmark keys on: NOME of width 254, whose keys are 240 bytes.
constexpr uint32_t kWidth = 254;
constexpr uint32_t kKey = 240;

// A realistic song path of at most kWidth bytes. The same generator seeded alike gives the same
// paths in every benchmark.
std::string songPath(std::mt19937& rng);

// n song paths from a generator seeded with n.
std::vector<std::string> songPaths(uint32_t n);

double secondsSince(std::chrono::steady_clock::time_point t0);

struct Options {
    std::vector<uint32_t> sizes;
    // For each size, the records already in the table when it starts (N+M on the command line:
    // N records into a library of M); 0 for an empty table.
    std::vector<uint32_t> libraries;
    int samples = 0;  // 0: samplesFor's default for each size
    std::string dir;  // where the files go; empty: the system's temporary folder
};

// [--samples=K] [--dir=PATH] [N ...], with N+M allowed where withLibraries; exits with the usage
// on anything else. The defaults are sizes from empty, then the sizes into libraries.
Options parseOptions(int argc, char** argv, std::vector<uint32_t> defaultSizes, const char* usage,
                     bool withLibraries = false,
                     std::vector<std::pair<uint32_t, uint32_t>> defaultIntoLibraries = {});

// The samples taken of each figure at size n: the option's count, or by default 21 below
// 100,000 records (where one sample takes milliseconds and the load of the machine shows most)
// and 5 from there on.
int samplesFor(const Options& o, uint32_t n);

// A fresh folder of its own for one run, removed with everything in it when this goes.
class ScratchFolder {
  public:
    ScratchFolder(const Options& o, const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const;

  private:
    std::string path_;
};

// The timings of one figure.
class Samples {
  public:
    void add(double seconds) { seconds_.push_back(seconds); }
    double median() const;
    double min() const;
    double max() const;

  private:
    std::vector<double> seconds_;
};

// One detailed figure on standard output: the median in seconds and microseconds per record,
// the spread of the samples, and the median as a ratio against `baseline`'s median.
void printFigure(const char* label, const Samples& s, uint32_t n, const char* baselineName,
                 const Samples& baseline);

// The process's peak resident memory so far, in MiB.
double peakMemoryMiB();

// Starts a new peak: the heap's free room is given back to the system first, so that a figure
// does not inherit what the one before it left, and the peak is set to the memory now resident.
void resetPeakMemory();
// The peak resident memory since the last resetPeakMemory(), and the memory resident now, in MiB.
double peakMemorySinceResetMiB();
double residentMemoryMiB();

}  // namespace velmora::bench
