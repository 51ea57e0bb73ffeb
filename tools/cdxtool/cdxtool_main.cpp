// cdxtool: looks into CDX index bags.
//
//   cdxtool check BAG [TABLE]  the integrity checker's findings; with the table, also that every
//                              record's key is present exactly once. Exit 1 on any fault.
//   cdxtool dump BAG [TAG]     the tags, then each key of a tag (or of every tag) in order as
//                              "RECNO<TAB>KEY", trailing pad bytes left off. Exit 1 when the
//                              bag is damaged (what could be read is printed).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "tables/cdx/checker.h"
#include "tables/cdx/key_source.h"
#include "tables/dbf/table_layout.h"
#include "tables/io/posix_file_system.h"

namespace tb = velmora::tables;
namespace cdx = velmora::tables::cdx;

namespace {

// Returns 2 so that misuse can be told apart from status 1, which means a fault or an unreadable
// input.
int usage() {
    std::fprintf(stderr, "usage: cdxtool check BAG [TABLE]\n       cdxtool dump BAG [TAG]\n");
    return 2;
}

// Opens for shared reading. On failure it prints the OS code and returns null, and every caller
// then returns 1.
std::unique_ptr<tb::io::File> openRead(tb::io::FileSystem& fs, const std::string& path) {
    int os = 0;
    auto f = fs.open(path, tb::io::OpenMode::ReadShared, &os);
    if (!f) std::fprintf(stderr, "cdxtool: cannot open %s (code %d)\n", path.c_str(), os);
    return f;
}

// The table's layout and a source of its records.
struct Table {
    // `source` is built over `*file`. Members are destroyed in reverse order, so `source` goes
    // before `file`.
    std::unique_ptr<tb::io::File> file;
    tb::dbf::TableLayout layout;
    std::unique_ptr<cdx::TableFileSource> source;
};

// Reads the fixed header first, because the number of descriptor slots is derived from the layout
// it fills. The descriptor read may come back short; `parseDescriptors` gets the byte count
// actually read and judges it. The record count comes from the file size, not from a stored field.
bool loadTable(tb::io::FileSystem& fs, const std::string& path, Table& t) {
    t.file = openRead(fs, path);
    if (!t.file) return false;
    uint8_t head[tb::dbf::kHeaderSize];
    if (t.file->read(0, head, sizeof head) != sizeof head ||
        tb::dbf::parseHeader(head, t.layout) != tb::dbf::LayoutFault::None) {
        std::fprintf(stderr, "cdxtool: %s is no table\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> desc(tb::dbf::descriptorSlots(t.layout) * tb::dbf::kDescriptorSize);
    size_t got = t.file->read(tb::dbf::kHeaderSize, desc.data(), desc.size());
    if (tb::dbf::parseDescriptors(desc.data(), got, t.layout) != tb::dbf::LayoutFault::None) {
        std::fprintf(stderr, "cdxtool: %s has columns that cannot be read\n", path.c_str());
        return false;
    }
    uint32_t count = tb::dbf::recordCountFromSize(t.file->size(), t.layout);
    t.source = std::make_unique<cdx::TableFileSource>(*t.file, path, t.layout.headerLength,
                                                      t.layout.recordLength, count);
    return true;
}

void printTags(const cdx::CheckReport& r) {
    // Entries start at index 1, so `tags[0]` is never printed here or dumped below.
    for (size_t i = 1; i < r.tags.size(); ++i) {
        const cdx::TagReport& t = r.tags[i];
        std::printf("tag %s key \"%s\" length %u header %u root %u levels %u pages %u keys %zu\n",
                    t.name.c_str(), t.keyText.c_str(), t.keyLength, t.headerOffset, t.root,
                    t.levels, t.pages, t.keys.size());
    }
}

// With a table given, `against` points into `table`, which lives until the end of this function
// and so outlasts `checkBag`. `PageFile` takes ownership of the bag's file.
int check(tb::io::FileSystem& fs, const std::string& bagPath, const char* tablePath) {
    auto file = openRead(fs, bagPath);
    if (!file) return 1;
    Table table;
    cdx::CheckTable against;
    if (tablePath != nullptr) {
        if (!loadTable(fs, tablePath, table)) return 1;
        against.records = table.source.get();
        against.columns = &table.layout.columns;
    }
    cdx::PageFile pages(std::move(file));
    cdx::CheckReport r = cdx::checkBag(pages, tablePath != nullptr ? &against : nullptr);
    printTags(r);
    for (const std::string& f : r.faults)
        std::printf("fault: %s\n", f.c_str());
    // The temporary string from `to_string` lives until the end of the full expression, so its
    // `c_str` stays valid during `printf`.
    std::printf("%s: %s\n", bagPath.c_str(),
                r.ok() ? "ok" : (std::to_string(r.faults.size()) + " faults").c_str());
    return r.ok() ? 0 : 1;
}

// Keys come from the checker's report, so a damaged bag still dumps whatever the checker
// collected. `found` starts true when no tag is named, because then every tag is wanted.
int dump(tb::io::FileSystem& fs, const std::string& bagPath, const char* tagName) {
    auto file = openRead(fs, bagPath);
    if (!file) return 1;
    cdx::PageFile pages(std::move(file));
    cdx::CheckReport r = cdx::checkBag(pages);
    printTags(r);
    bool found = tagName == nullptr;
    for (size_t i = 1; i < r.tags.size(); ++i) {
        const cdx::TagReport& t = r.tags[i];
        // The name match ignores case, and the loop continues past a match, so every tag with a
        // matching name is dumped.
        if (tagName != nullptr && !velmora::rt::equalsNoCase(t.name, tagName)) continue;
        found = true;
        if (tagName == nullptr) std::printf("-- %s\n", t.name.c_str());
        for (const cdx::KeyEntry& k : t.keys) {
            std::string key = k.key;
            // Only trailing spaces and NULs are cut. For example "AB C  \0" prints as "AB C", and
            // a key made only of pad bytes prints as an empty string.
            while (!key.empty() && (key.back() == ' ' || key.back() == '\0'))
                key.pop_back();
            std::printf("%u\t%s\n", k.recno, key.c_str());
        }
    }
    for (const std::string& f : r.faults)
        std::fprintf(stderr, "fault: %s\n", f.c_str());
    if (!found) std::fprintf(stderr, "cdxtool: no tag %s\n", tagName);
    // Keys go to standard output and faults to standard error. The status is 1 if there is any
    // fault or if a named tag was not found.
    return r.ok() && found ? 0 : 1;
}

}  // namespace

// Takes exactly two or three arguments. The optional third one (table or tag) reaches the command
// as null when it is absent.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return usage();
    std::string cmd = argv[1];
    tb::io::PosixFileSystem fs;
    const char* extra = argc == 4 ? argv[3] : nullptr;
    if (cmd == "check") return check(fs, argv[2], extra);
    if (cmd == "dump") return dump(fs, argv[2], extra);
    return usage();
}
