#include "tables/dbf/table_file.h"

#include <vector>

#include "tables/dbf/table_errors.h"
#include "tables/dbf/today.h"

namespace velmora::tables::dbf {

namespace {

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Repeats `step` while it fails and the handler answers Retry; true once it succeeds.
template <typename Step>
bool withRetry(Step step) {
    for (;;) {
        std::optional<rt::ErrorAnswer> answer = step();
        if (!answer) return true;
        if (*answer != rt::ErrorAnswer::Retry) return false;
    }
}

}  // namespace

TableFile::TableFile(std::unique_ptr<io::File> f, std::string name, TableLayout l)
    : file_(std::move(f)), fileName_(std::move(name)), layout_(std::move(l)) {
    blank_ = layout_.blankRecord();
}

std::unique_ptr<TableFile> TableFile::read(std::unique_ptr<io::File> file, std::string fileName) {
    TableLayout layout;
    io::File& f = *file;

    // The file header: 32 bytes, a known version byte.
    bool ok = withRetry([&]() -> std::optional<rt::ErrorAnswer> {
        uint8_t h[kHeaderSize];
        size_t got = f.read(0, h, sizeof h);
        if (got < sizeof h) return raiseReadError(fileName, f.lastOsCode(), true);
        switch (parseHeader(h, layout)) {
            case LayoutFault::None:
                return std::nullopt;
            case LayoutFault::BadVersion:
                return raiseCorruption(fileName, true);
            default:
                return raiseCorruption(fileName, false);
        }
    });
    if (!ok) return nullptr;

    // The descriptor area the header length promises, then the columns in it.
    ok = withRetry([&]() -> std::optional<rt::ErrorAnswer> {
        const size_t want = descriptorSlots(layout) * kDescriptorSize;
        std::vector<uint8_t> area(want);
        size_t got = want ? f.read(kHeaderSize, area.data(), want) : 0;
        if (got < want) {
            if (f.lastOsCode() != 0) return raiseReadError(fileName, f.lastOsCode(), true);
            return raiseCorruption(fileName, true);
        }
        if (parseDescriptors(area.data(), area.size(), layout) != LayoutFault::None)
            return raiseCorruption(fileName, false);
        // Columns that do not add up to the stored record length (a damaged width): the first
        // header write would cut the records to whole records of the wrong length.
        if (!recordLengthAgrees(layout)) return raiseCorruption(fileName, false);
        return std::nullopt;
    });
    if (!ok) return nullptr;

    return std::unique_ptr<TableFile>(
        new TableFile(std::move(file), std::move(fileName), std::move(layout)));
}

uint32_t TableFile::countFromFileSize() {
    return recordCountFromSize(file_->size(), layout_);
}

bool TableFile::readRecord(uint32_t n, std::string& buf) {
    const uint32_t len = layout_.recordLength;
    buf.assign(len, '\0');
    const uint64_t off = layout_.headerLength + uint64_t(n - 1) * len;
    if (file_->read(off, buf.data(), len) == len) return true;
    raiseReadError(fileName_, file_->lastOsCode(), false);
    return false;
}

bool TableFile::writeRecord(uint32_t n, const std::string& buf) {
    const uint32_t len = layout_.recordLength;
    const uint64_t off = layout_.headerLength + uint64_t(n - 1) * len;
    written_ = true;
    if (file_->write(off, buf.data(), len) == len) return true;
    raiseWriteError(fileName_, file_->lastOsCode());
    return false;
}

bool TableFile::writeHeader(uint32_t count, bool productionIndex) {
    TableLayout& l = layout_;
    const uint64_t end = l.headerLength + uint64_t(count) * l.recordLength;
    written_ = true;

    // The end byte and the cut first: whatever stood behind the last whole record goes. A file
    // longer than that is cut before the end byte is written, so the byte lands on room the file
    // already has: after a failed write on a full disk the header still finds room to go in.
    const uint8_t endByte = kEndByte;
    const bool cut = file_->size() <= end + 1 || file_->truncate(end + 1);
    int endFailure = 0;
    if (!cut || file_->write(end, &endByte, 1) != 1 || !file_->truncate(end + 1))
        endFailure = file_->lastOsCode() ? file_->lastOsCode() : -1;

    // The header goes in also when the end byte did not: it then still counts the whole
    // records, and the error is raised after it.
    std::array<uint8_t, kHeaderSize> h = l.header;
    h[0] = l.versionToWrite();
    const auto date = headerDateBytes(today());
    h[1] = date[0];
    h[2] = date[1];
    h[3] = date[2];
    put32(&h[4], count);
    put16(&h[8], l.headerLength);
    put16(&h[10], l.recordLength);
    h[28] = l.flagsToWrite(productionIndex);
    if (file_->write(0, h.data(), h.size()) != h.size()) {
        raiseWriteError(fileName_, file_->lastOsCode());
        return false;
    }
    l.header = h;
    if (endFailure != 0) {
        raiseWriteError(fileName_, endFailure > 0 ? endFailure : 0);
        return false;
    }
    return true;
}

bool TableFile::commit() {
    if (!written_) return true;
    written_ = false;
    return file_->sync();
}

}  // namespace velmora::tables::dbf
