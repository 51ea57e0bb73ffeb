#include "player/tables/cdx/key_sorter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <queue>

#include "player/runtime/error.h"

namespace velmora::tables::cdx {

namespace {

// Records handed to one vectored write of a spilled run (at most IOV_MAX).
constexpr size_t kRecordsPerWrite = 1024;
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

KeySorter::~KeySorter() {
    if (fd_ >= 0) ::close(fd_);
}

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
    if (fd_ < 0) {
        std::string dir = options_.tempDir;
        if (dir.empty()) {
            const char* t = std::getenv("TMPDIR");
            dir = (t != nullptr && *t != '\0') ? t : "/tmp";
        }
        std::string name = dir + "/velmora-sort-XXXXXX";
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) rt::unrecoverableFault(9301, "Create error on the temporary sort file");
        ::unlink(name.c_str());  // gone with the last descriptor, also after a failure
    }
    // Sorted records, written straight from the run's memory, many records to a call.
    Run run{fileSize_, count_};
    const size_t size = recordSize_;
    std::vector<iovec> iov;
    iov.reserve(kRecordsPerWrite);
    for (size_t at = 0; at < order_.size();) {
        const size_t n = std::min(kRecordsPerWrite, order_.size() - at);
        iov.clear();
        for (size_t i = 0; i < n; ++i)
            iov.push_back({buffer_.data() + static_cast<size_t>(order_[at + i]) * size, size});
        size_t bytes = n * size, done = 0, first = 0;
        while (done < bytes) {
            ssize_t w = ::pwritev(fd_, iov.data() + first, static_cast<int>(iov.size() - first),
                                  static_cast<off_t>(fileSize_ + done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) rt::unrecoverableFault(9302, "Write error on the temporary sort file");
            done += static_cast<size_t>(w);
            // Skips the vectors written whole and trims one written in part.
            size_t left = static_cast<size_t>(w);
            while (first < iov.size() && left >= iov[first].iov_len) {
                left -= iov[first].iov_len;
                ++first;
            }
            if (left > 0) {
                iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
                iov[first].iov_len -= left;
            }
        }
        fileSize_ += bytes;
        at += n;
    }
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
        uint64_t next = 0;        // file offset of the next block
        uint32_t leftOnDisk = 0;  // records not yet read
        std::vector<char> block;
        uint32_t inBlock = 0, pos = 0;
        bool memory = false;
    };
    size_t k = runs_.size() + 1;
    // Blocks of at most kMergeBlockBytes: a few runs need not take fresh memory as large as a run.
    size_t share =
        std::max<size_t>(1, std::min<size_t>(runSize_ / k, kMergeBlockBytes / recordSize_));
    std::vector<Source> src(k);
    for (size_t r = 0; r < runs_.size(); ++r) {
        src[r].next = runs_[r].offset;
        src[r].leftOnDisk = runs_[r].count;
        src[r].block.resize(share * recordSize_);
    }
    src.back().memory = true;
    src.back().inBlock = count_;

    auto refill = [&](Source& s) -> bool {
        if (s.memory || s.leftOnDisk == 0) return false;
        uint32_t take = static_cast<uint32_t>(std::min<size_t>(share, s.leftOnDisk));
        size_t bytes = static_cast<size_t>(take) * recordSize_;
        size_t done = 0;
        while (done < bytes) {
            ssize_t r = ::pread(fd_, s.block.data() + done, bytes - done,
                                static_cast<off_t>(s.next + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) rt::unrecoverableFault(9303, "Read error on the temporary sort file");
            done += static_cast<size_t>(r);
        }
        s.next += bytes;
        s.leftOnDisk -= take;
        s.inBlock = take;
        s.pos = 0;
        return true;
    };
    auto current = [&](const Source& s) -> const char* {
        if (s.memory) return buffer_.data() + static_cast<size_t>(order_[s.pos]) * recordSize_;
        return s.block.data() + static_cast<size_t>(s.pos) * recordSize_;
    };

    const uint32_t len = keyLength_;
    auto later = [&](size_t a, size_t b) {
        return recordLess(current(src[b]), current(src[a]), len);
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
    for (size_t r = 0; r < k; ++r) {
        if (src[r].memory ? src[r].inBlock > 0 : refill(src[r])) heap.push(r);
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
        if (++s.pos < s.inBlock || refill(s)) heap.push(r);
    }
    count_ = 0;
}

}  // namespace velmora::tables::cdx
