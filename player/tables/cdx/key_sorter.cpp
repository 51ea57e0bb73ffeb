#include "player/tables/cdx/key_sorter.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <queue>

#include "player/runtime/error.h"
#include "player/tables/cdx/leaf_codec.h"
#include "player/tables/io/file.h"

namespace velmora::tables::cdx {

namespace {

// Bytes of a spilled run gathered for one write.
constexpr size_t kSpillBlockBytes = 64 * 1024;
// Run memory from this size on is mapped with its pages present at once.
constexpr size_t kMappedRunBytes = 256 * 1024;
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
    buffer_.allocate(static_cast<size_t>(runSize_) * recordSize_);  // one run of pairs
    order_.reserve(runSize_);
}

void KeySorter::RunMemory::allocate(size_t bytes) {
    if (bytes >= kMappedRunBytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p != MAP_FAILED) {
            data_ = static_cast<char*>(p);
            size_ = bytes;
            mapped_ = true;
            return;
        }
    }
    heap_.resize(bytes);
    data_ = heap_.data();
    size_ = bytes;
}

KeySorter::RunMemory::~RunMemory() {
    if (mapped_) ::munmap(data_, size_);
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
    struct Source {
        uint64_t next = 0;         // file offset of the next block
        uint64_t leftOnDisk = 0;   // bytes not yet read
        uint32_t leftRecords = 0;  // records not yet taken
        std::vector<char> block;
        size_t inBlock = 0, pos = 0;  // disk: bytes; memory: records
        std::string current;          // disk: the record taken, whole (L + 4 bytes)
        bool memory = false;
    };
    size_t k = runs_.size() + 1;
    // Blocks of at most kMergeBlockBytes: a few runs need not take fresh memory as large as a run.
    size_t share =
        std::max<size_t>(1, std::min<size_t>(runSize_ / k, kMergeBlockBytes / recordSize_));
    const size_t blockBytes = std::max<size_t>(share * recordSize_, recordSize_ + 2);
    std::vector<Source> src(k);
    for (size_t r = 0; r < runs_.size(); ++r) {
        src[r].next = runs_[r].offset;
        src[r].leftOnDisk = runs_[r].bytes;
        src[r].leftRecords = runs_[r].count;
        src[r].block.resize(blockBytes);
        src[r].current.resize(recordSize_);
    }
    src.back().memory = true;
    src.back().inBlock = count_;

    const uint32_t len = keyLength_;
    // Reads more of a run's bytes behind the ones not yet taken.
    auto refill = [&](Source& s) {
        size_t rest = s.inBlock - s.pos;
        std::memmove(s.block.data(), s.block.data() + s.pos, rest);
        s.inBlock = rest;
        s.pos = 0;
        size_t bytes = static_cast<size_t>(std::min<uint64_t>(s.block.size() - rest, s.leftOnDisk));
        if (file_->read(s.next, s.block.data() + rest, bytes) != bytes)
            rt::unrecoverableFault(9303, "Read error on the temporary sort file");
        s.next += bytes;
        s.leftOnDisk -= bytes;
        s.inBlock += bytes;
    };
    // Takes the next record of a run on disk into `current`; false when it has none.
    auto take = [&](Source& s) -> bool {
        if (s.leftRecords == 0) return false;
        if (s.inBlock - s.pos < 2) refill(s);
        if (s.inBlock - s.pos < 2)
            rt::unrecoverableFault(9303, "Read error on the temporary sort file");
        uint32_t kept = static_cast<unsigned char>(s.block[s.pos]);
        if (kept > len) rt::unrecoverableFault(9304, "Sort runs inconsistent at the merge");
        if (s.inBlock - s.pos < 2 + kept + 4) refill(s);
        if (s.inBlock - s.pos < 2 + kept + 4)
            rt::unrecoverableFault(9303, "Read error on the temporary sort file");
        const char* rec = s.block.data() + s.pos;
        char* cur = s.current.data();
        std::memcpy(cur, rec + 2, kept);
        std::memset(cur + kept, rec[1], len - kept);
        std::memcpy(cur + len, rec + 2 + kept, 4);
        s.pos += 2 + kept + 4;
        --s.leftRecords;
        return true;
    };
    auto current = [&](const Source& s) -> const char* {
        if (s.memory) return buffer_.data() + static_cast<size_t>(order_[s.pos]) * recordSize_;
        return s.current.data();
    };

    auto later = [&](size_t a, size_t b) {
        return recordLess(current(src[b]), current(src[a]), len);
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
    for (size_t r = 0; r < k; ++r) {
        if (src[r].memory ? src[r].inBlock > 0 : take(src[r])) heap.push(r);
    }
    std::string prev;
    uint32_t prevRecno = 0;
    bool any = false;
    while (!heap.empty()) {
        size_t r = heap.top();
        heap.pop();
        Source& s = src[r];
        const char* rec = current(s);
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
        if (s.memory ? ++s.pos < s.inBlock : take(s)) heap.push(r);
    }
    count_ = 0;
}

}  // namespace velmora::tables::cdx
