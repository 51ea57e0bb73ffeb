#include "tables/cdx/key_sorter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <queue>

#include "runtime/error.h"
#include "tables/cdx/leaf_codec.h"
#include "tables/io/file.h"

namespace velmora::tables::cdx {

namespace {

// Bytes of a spilled run gathered for one write.
constexpr size_t kSpillBlockBytes = 64 * 1024;
// The largest block a spilled run is read back through at the merge.
constexpr size_t kMergeBlockBytes = 64 * 1024;

uint32_t recnoAt(const char* rec, uint32_t keyLength) {
    auto u = reinterpret_cast<const unsigned char*>(rec + keyLength);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}

// Strict order of two run records.
bool recordLess(const char* a, const char* b, uint32_t keyLength) {
    int c = std::memcmp(a, b, keyLength);
    if (c != 0) return c < 0;
    return recnoAt(a, keyLength) < recnoAt(b, keyLength);
}

// Reads one sorted run back at the merge, a record at a time: a run spilled to the temporary
// file through a block of its own, or the last run, still in memory, in its sorted order.
class RunReader {
  public:
    // A spilled run: `count` records in `bytes` bytes from `offset` of `file`.
    RunReader(io::File& file, uint64_t offset, uint64_t bytes, uint32_t count, uint32_t keyLength,
              size_t blockBytes)
        : file_(&file),
          keyLength_(keyLength),
          left_(count),
          next_(offset),
          leftOnDisk_(bytes),
          block_(blockBytes),
          current_(keyLength + 4, '\0') {}
    // The run in memory: `count` records of L + 4 bytes from `base`, taken in `order`.
    RunReader(const char* base, const uint32_t* order, uint32_t count, uint32_t keyLength)
        : keyLength_(keyLength), left_(count), base_(base), order_(order) {}

    // Moves to the run's next record; false when it has none left.
    bool advance() {
        if (left_ == 0) return false;
        --left_;
        if (file_ == nullptr) {
            record_ = base_ + static_cast<size_t>(*order_++) * (keyLength_ + 4);
            return true;
        }
        takeFromDisk();
        record_ = current_.data();
        return true;
    }
    // The record moved to: the key's L bytes, then the record number (4 bytes, little-endian).
    const char* record() const { return record_; }

  private:
    // Reads more of the run's bytes behind the ones not yet taken.
    void refill() {
        size_t rest = inBlock_ - pos_;
        std::memmove(block_.data(), block_.data() + pos_, rest);
        inBlock_ = rest;
        pos_ = 0;
        size_t bytes = static_cast<size_t>(std::min<uint64_t>(block_.size() - rest, leftOnDisk_));
        if (file_->read(next_, block_.data() + rest, bytes) != bytes)
            rt::unrecoverableFault(9303, "Read error on the temporary sort file");
        next_ += bytes;
        leftOnDisk_ -= bytes;
        inBlock_ += bytes;
    }
    // Unpacks the next record on disk into current_, its left-out trailing bytes filled again.
    void takeFromDisk() {
        const uint32_t len = keyLength_;
        if (inBlock_ - pos_ < 2) refill();
        if (inBlock_ - pos_ < 2)
            rt::unrecoverableFault(9303, "Read error on the temporary sort file");
        uint32_t kept = static_cast<unsigned char>(block_[pos_]);
        if (kept > len) rt::unrecoverableFault(9304, "Sort runs inconsistent at the merge");
        if (inBlock_ - pos_ < 2 + kept + 4) refill();
        if (inBlock_ - pos_ < 2 + kept + 4)
            rt::unrecoverableFault(9303, "Read error on the temporary sort file");
        const char* rec = block_.data() + pos_;
        char* cur = current_.data();
        std::memcpy(cur, rec + 2, kept);
        std::memset(cur + kept, rec[1], len - kept);
        std::memcpy(cur + len, rec + 2 + kept, 4);
        pos_ += 2 + kept + 4;
    }

    io::File* file_ = nullptr;  // null for the run in memory
    uint32_t keyLength_;
    uint32_t left_;  // records not yet taken
    const char* record_ = nullptr;
    // The run in memory.
    const char* base_ = nullptr;
    const uint32_t* order_ = nullptr;
    // A run on disk.
    uint64_t next_ = 0;        // file offset of the next block
    uint64_t leftOnDisk_ = 0;  // bytes not yet read
    std::vector<char> block_;
    size_t inBlock_ = 0, pos_ = 0;  // bytes read into the block, bytes of it taken
    std::string current_;           // the record taken, whole (L + 4 bytes)
};

}  // namespace

uint32_t defaultRunSize(uint64_t n, uint32_t keyLength) {
    if (n == 0) return 1;
    uint64_t d = static_cast<uint64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    uint64_t floor = 1048576u / (keyLength + 4);
    while (d < floor)
        d *= 2;
    if (d > n) d = n;
    return static_cast<uint32_t>(d);
}

KeySorter::KeySorter(uint32_t keyLength, uint64_t expected, SortOptions options)
    : keyLength_(keyLength),
      recordSize_(keyLength + 4),
      runSize_(options.runSize != 0 ? options.runSize : defaultRunSize(expected, keyLength)),
      options_(std::move(options)) {
    buffer_.resize(static_cast<size_t>(runSize_) * recordSize_);
    order_.reserve(runSize_);
}

KeySorter::~KeySorter() = default;

void KeySorter::add(std::string_view key, uint32_t recno) {
    if (count_ == runSize_) spillRun();
    char* rec = buffer_.data() + static_cast<size_t>(count_) * recordSize_;
    std::memcpy(rec, key.data(), keyLength_);
    for (int i = 0; i < 4; ++i)
        rec[keyLength_ + i] = static_cast<char>((recno >> (8 * i)) & 0xFF);
    ++count_;
}

void KeySorter::sortRun() {
    order_.resize(count_);
    for (uint32_t i = 0; i < count_; ++i)
        order_[i] = i;
    const char* base = buffer_.data();
    const uint32_t size = recordSize_, len = keyLength_;
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        return recordLess(base + static_cast<size_t>(a) * size,
                          base + static_cast<size_t>(b) * size, len);
    });
}

void KeySorter::spillRun() {
    sortRun();
    if (!file_) {
        std::string dir = options_.tempDir;
        if (dir.empty()) {
            const char* t = std::getenv("TMPDIR");
            dir = (t != nullptr && *t != '\0') ? t : "/tmp";
        }
        int osCode = 0;
        file_ = io::fileSystem().createTemporary(dir, &osCode);
        if (!file_) rt::unrecoverableFault(9301, "Create error on the temporary sort file");
    }
    // Sorted records, each with its trailing run of equal bytes left out (see the header),
    // gathered in a small kept buffer and written a block at a time.
    Run run{fileSize_, count_, 0};
    const uint32_t len = keyLength_;
    std::vector<char>& out = spillBuf_;
    out.clear();
    out.reserve(kSpillBlockBytes + recordSize_ + 2);
    auto flush = [&]() {
        if (out.empty()) return;
        if (file_->write(fileSize_, out.data(), out.size()) != out.size())
            rt::unrecoverableFault(9302, "Write error on the temporary sort file");
        fileSize_ += out.size();
        run.bytes += out.size();
        out.clear();
    };
    // The block grows by whole records written in place; its capacity covers a full block
    // and one record more, so it never moves.
    for (uint32_t i : order_) {
        const char* rec = buffer_.data() + static_cast<size_t>(i) * recordSize_;
        const char fill = rec[len - 1];
        const uint32_t kept = len - trailCount(std::string_view(rec, len), fill);
        const size_t at = out.size();
        out.resize(at + 2 + kept + 4);
        char* o = out.data() + at;
        o[0] = static_cast<char>(kept);
        o[1] = fill;
        std::memcpy(o + 2, rec, kept);
        std::memcpy(o + 2 + kept, rec + len, 4);
        if (out.size() >= kSpillBlockBytes) flush();
    }
    flush();
    runs_.push_back(run);
    count_ = 0;
}

void KeySorter::finish(const Sink& sink) {
    sortRun();
    if (runs_.empty()) {
        for (uint32_t i : order_) {
            const char* rec = buffer_.data() + static_cast<size_t>(i) * recordSize_;
            sink(std::string_view(rec, keyLength_), recnoAt(rec, keyLength_));
        }
        count_ = 0;
        return;
    }
    mergeRuns(sink);
}

void KeySorter::mergeRuns(const Sink& sink) {
    // Each run on disk reads back through an equal share of one run's memory (at most 64 KB);
    // the last run, still in memory and sorted, takes part as it is.
    size_t k = runs_.size() + 1;
    // Blocks of at most kMergeBlockBytes: a few runs need not take fresh memory as large as a run.
    size_t share =
        std::max<size_t>(1, std::min<size_t>(runSize_ / k, kMergeBlockBytes / recordSize_));
    const size_t blockBytes = std::max<size_t>(share * recordSize_, recordSize_ + 2);
    std::vector<RunReader> src;
    src.reserve(k);
    for (const Run& run : runs_)
        src.emplace_back(*file_, run.offset, run.bytes, run.count, keyLength_, blockBytes);
    src.emplace_back(buffer_.data(), order_.data(), count_, keyLength_);

    const uint32_t len = keyLength_;
    auto later = [&](size_t a, size_t b) {
        return recordLess(src[b].record(), src[a].record(), len);
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
    for (size_t r = 0; r < k; ++r) {
        if (src[r].advance()) heap.push(r);
    }
    std::string prev;
    uint32_t prevRecno = 0;
    bool any = false;
    while (!heap.empty()) {
        size_t r = heap.top();
        heap.pop();
        const char* rec = src[r].record();
        std::string_view key(rec, len);
        uint32_t recno = recnoAt(rec, len);
        if (any) {
            int c = std::memcmp(prev.data(), key.data(), len);
            if (c > 0 || (c == 0 && prevRecno >= recno))
                rt::unrecoverableFault(9304, "Sort runs inconsistent at the merge");
        }
        prev.assign(key);
        prevRecno = recno;
        any = true;
        sink(key, recno);
        if (src[r].advance()) heap.push(r);
    }
    count_ = 0;
}

}  // namespace velmora::tables::cdx
