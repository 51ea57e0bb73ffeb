// Sorts (key, record number) pairs for a tag build, spilling runs to a temporary file.
//
// Pairs are gathered in runs of d pairs, d = ceil(sqrt(n)) doubled until it is at least
// 1,048,576 div (L + 4), at most n. A run is sorted in memory; when more pairs follow, it is
// written to the temporary file, and at the end every run is merged, each read back through
// its share of one run's memory (at most 64 KB). The file is made through the file layer in the
// system's temporary folder and unlinked at once, so it is gone afterwards whatever happens. Its
// failures are the unrecoverable faults 9301 (create), 9302 (write), 9303 (read) and 9304 (runs
// inconsistent at the merge).
//
// Run record on disk: k (1 byte), fill byte f (1), the key's first k bytes, record number (4
// bytes, little-endian); the key's other L - k bytes are all f (its last byte): a key's trailing
// run of equal bytes is not written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::tables::io {
class File;
}

namespace velmora::tables::cdx {

struct SortOptions {
    uint32_t runSize = 0;  // pairs per run; 0: the rule above
    std::string tempDir;   // "": TMPDIR, else /tmp
};

// The run size of the rule for n pairs of key length L.
uint32_t defaultRunSize(uint64_t n, uint32_t keyLength);

class KeySorter {
  public:
    using Sink = std::function<void(std::string_view key, uint32_t recno)>;

    KeySorter(uint32_t keyLength, uint64_t expected, SortOptions options = {});
    ~KeySorter();
    KeySorter(const KeySorter&) = delete;
    KeySorter& operator=(const KeySorter&) = delete;

    // REQUIRES: key.size() == keyLength.
    void add(std::string_view key, uint32_t recno);
    // Hands every pair to sink in ascending order (equal keys by record number).
    void finish(const Sink& sink);

    // How many runs went to the temporary file (for tests).
    size_t spilledRuns() const { return runs_.size(); }

  private:
    void sortRun();
    void spillRun();
    void mergeRuns(const Sink& sink);

    uint32_t keyLength_;
    uint32_t recordSize_;
    uint32_t runSize_;
    SortOptions options_;
    std::vector<char> buffer_;     // one run of pairs
    std::vector<char> spillBuf_;   // a block of a run being written             // the current run,
                                   // recordSize_ bytes per pair
    std::vector<uint32_t> order_;  // sorted positions within buffer_
    uint32_t count_ = 0;           // pairs in the current run
    std::unique_ptr<io::File> file_;  // the temporary file, once a run has spilled
    uint64_t fileSize_ = 0;
    struct Run {
        uint64_t offset;
        uint32_t count;
        uint64_t bytes;
    };
    std::vector<Run> runs_;
};

}  // namespace velmora::tables::cdx
