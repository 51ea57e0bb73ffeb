#include "tables/memvar/memvar.h"

#include <sys/stat.h>

#include <memory>

#include "paths/os_code.h"
#include "paths/resolve.h"
#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "runtime/variables.h"
#include "tables/io/file.h"
#include "tables/io/posix_file_system.h"
#include "tables/memvar/mem_path.h"
#include "tables/memvar/mem_record.h"
#include "tables/memvar/name_mask.h"

namespace velmora::tables::memvar {

namespace {

void argumentError(int subCode, const char* operation) {
    rt::ErrorRecord e = rt::makeError("BASE", rt::kGenArgument, subCode);
    e.operation = operation;
    rt::raiseError(e);
}

// Raises the file error; true when the handler asks to try again.
bool fileError(int genCode, int subCode, const std::string& fileName, int osCode) {
    rt::ErrorRecord e = rt::makeError("BASE", genCode, subCode);
    e.fileName = fileName;
    e.osCode = osCode;
    e.canRetry = true;
    e.canDefault = true;
    return rt::raiseError(e) == rt::ErrorAnswer::Retry;
}

bool storable(const rt::Value& v) {
    return v.isText() || v.isNumber() || v.isDate() || v.isTimestamp() || v.isLogical();
}

// The records of every variable the selection takes, in the store's order, and the end byte.
std::string encodeSelected(const NameSelection& selection) {
    std::string bytes;
    for (const auto& [name, value] : rt::visibleVariables()) {
        if (!storable(value) || !selection.takes(name)) continue;
        if (auto record = encodeRecord(name, value)) bytes += *record;
    }
    bytes += kEndByte;
    return bytes;
}

// Creates the file, or empties it, shared with nobody; null when the create error is let fail.
std::unique_ptr<io::File> createForSave(const std::string& fileName, const std::string& path) {
    for (;;) {
        int osCode = 0;
        auto file = io::fileSystem().open(path, io::OpenMode::CreateExclusive, &osCode);
        if (file) return file;
        if (!fileError(rt::kGenCreate, 2006, fileName, osCode)) return nullptr;
    }
}

// Writes the bytes, flushes them to disk and closes the file. On a failure the file is closed
// and removed, so that no cut-off file is left for the next start's restore, and *osCode tells
// why.
bool writeWholeOrRemove(std::unique_ptr<io::File> file, const std::string& bytes, int* osCode) {
    if (file->write(0, bytes.data(), bytes.size()) == bytes.size() && file->sync()) return true;
    *osCode = paths::osCodeOf(file->lastOsCode());
    // The file layer deletes no file that an opener holds, so the save lets go of it first.
    const std::string written = file->path();
    file.reset();
    io::fileSystem().remove(written);
    return false;
}

}  // namespace

bool FILE(const std::string& name, const SourcePlace& where) {
    rt::noteCallSite(where);
    return existingFile(localPath(name)).has_value();
}

void MVSAVE(const std::vector<rt::Value>& args, const SourcePlace& where) {
    rt::LibScope scope("__MVSAVE", where);
    if (args.size() != 3 || !args[0].isText() || !args[1].isText() || !args[2].isLogical())
        return argumentError(2008, "__MVSAVE");
    std::string fileName = memFileName(args[0].text());
    std::string path = localPath(fileName);
    const std::string bytes = encodeSelected(NameSelection(args[1].text(), args[2].logical()));
    for (;;) {
        std::unique_ptr<io::File> file = createForSave(fileName, path);
        if (!file) return;
        int osCode = 0;
        if (writeWholeOrRemove(std::move(file), bytes, &osCode)) return;
        if (!fileError(rt::kGenWrite, 2006, fileName, osCode)) return;
    }
}

void MVSAVE(const std::string& file, const std::string& mask, bool include,
            const SourcePlace& where) {
    MVSAVE({rt::Value(file), rt::Value(mask), rt::Value(include)}, where);
}

rt::Value MVRESTORE(const std::vector<rt::Value>& args, const SourcePlace& where) {
    rt::LibScope scope("__MVRESTORE", where);
    if (args.size() < 2 || !args[0].isText() || !args[1].isLogical()) {
        argumentError(2007, "__MVRESTORE");
        return rt::Value();
    }
    std::optional<std::string> mask;
    if (args.size() > 2 && args[2].isText()) mask = args[2].text();
    bool include = args.size() > 3 && args[3].isLogical() ? args[3].logical() : true;
    NameSelection selection(mask, include);

    std::string fileName = memFileName(args[0].text());
    std::string path = localPath(fileName);
    std::unique_ptr<io::File> file;
    for (;;) {
        int osCode = 0;
        file = io::fileSystem().open(path, io::OpenMode::ReadShared, &osCode);
        if (file) break;
        if (!fileError(rt::kGenOpen, 2005, fileName, osCode)) return rt::Value(false);
    }
    if (!args[1].logical()) rt::resetVariables();

    uint64_t offset = 0;
    MemReader reader([&file, &offset](char* buf, size_t n) -> size_t {
        size_t k = file->read(offset, buf, n);
        offset += k;
        return k;
    });
    rt::Value last;
    for (;;) {
        MemReader::Step step = reader.next();
        if (step == MemReader::Step::End) break;
        if (step == MemReader::Step::Dropped) continue;
        const MemRecord& r = reader.record();
        last = r.value;
        if (!selection.takes(r.name)) continue;
        if (!rt::assignVisible(r.name, r.value)) rt::createLocal(r.name, r.value);
    }
    return last;
}

rt::Value MVRESTORE(const std::string& file, bool additive, const SourcePlace& where) {
    return MVRESTORE({rt::Value(file), rt::Value(additive)}, where);
}

}  // namespace velmora::tables::memvar
