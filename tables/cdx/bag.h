// An open index bag: one .cdx file, its directory tag and its tags.
//
// A fresh bag with one tag:
//   0     1024  file header = directory tag header (root 1024)
//   1024   512  directory root leaf: one key, the tag name padded to 10, "record" = 1536
//   1536  1024  the tag's header
//   2560        the tag's pages, in the order the build allocates them
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/cdx/key_sorter.h"
#include "tables/cdx/key_source.h"
#include "tables/cdx/page_file.h"
#include "tables/cdx/tag.h"
#include "tables/cdx/tree_editor.h"
#include "tables/dbf/column.h"

namespace velmora::tables::cdx {

// What a tag is made of, kept so that a rebuild can make it again.
struct TagSpec {
    std::string name;  // upper case, 1 to 10 characters
    std::string keyText;
    std::string conditionText;
    char keyType = 'C';
    uint32_t keyLength = 0;
    bool unique = false;
    bool custom = false;
    bool temporary = false;
    bool descending = false;
    bool ignoreCase = false;
    // The field the key names: its index (-1: none), place, width, type letter and decimals.
    int keyColumn = -1;
    uint32_t keyOffset = 0;
    uint32_t keyWidth = 0;
    char fieldType = 'C';
    uint8_t fieldDecimals = 0;
};

// A build that could not read the table (its error already raised).
struct BuildAborted {};

class Bag {
  public:
    // Loads and validates the directory and every tag. With columns, every key text must name
    // a field of the table and its length suit the field's key type (a wrong type or width is
    // raised as "Data type error" / "Data width error" first). Throws Corrupt on any failure.
    static std::unique_ptr<Bag> load(std::unique_ptr<io::File> file, std::string fileName,
                                     const std::vector<dbf::Column>* columns);
    // An empty bag: the file cut to 0 bytes, a directory with an empty root leaf at 1024.
    static std::unique_ptr<Bag> create(std::unique_ptr<io::File> file, std::string fileName);

    const std::string& fileName() const { return fileName_; }
    const std::string& path() { return pages_.file().path(); }
    PageFile& pages() { return pages_; }
    Tag& directory() { return *directory_; }
    const std::vector<std::unique_ptr<Tag>>& tags() const { return tags_; }
    Tag* findTag(std::string_view name);
    size_t tagIndex(const Tag* tag) const;

    // Makes the bag new: file cut to 0 bytes, free list emptied, a new directory.
    void makeNew();
    // Adds a tag built from `source` (no source: an empty tag), at the end of the tags, with
    // its directory key. Throws BuildAborted when the table could not be read.
    Tag& addTag(const TagSpec& spec, KeySource* source, const SortOptions& sort = {});
    // Removes a tag: its directory key goes, its pages and header pages go to the free list.
    void removeTag(Tag* tag);
    // Lays the bag out anew with every tag made again in its old order and built from source.
    void rebuild(KeySource* source, const SortOptions& sort = {});
    // Lays the bag out anew with every tag but the one named by spec made again, then adds spec
    // at the end; used when damage is met while a tag is replaced. Returns the new tag.
    Tag& rebuildReplacing(const TagSpec& spec, KeySource* source, const SortOptions& sort = {});

    // Ends a write section: the file header, the free pages and the head are written.
    void endWrite();

    // Key maintenance runs in write sections; they nest by count. While one is open the pages
    // changed stay unpacked in memory; when the outermost ends, they are written, the pages
    // taken out go to the free-page list, and the freed pages and the head are written.
    void beginSection() { ++sections_; }
    void endSection();
    // Drops what the open sections changed (after damage was met), then ends them.
    void abandonSection();
    // The editor of a tag (or of the directory) for the open section.
    TreeEditor& editor(Tag& tag);
    // Forces written data to disk when the bag was written since the last commit; a failed
    // sync is the fault 1011, as a page that cannot be written.
    void commit();
    bool written() const { return written_; }

    static TagSpec specOf(const Tag& tag);

  private:
    Bag(std::unique_ptr<io::File> file, std::string fileName);
    void releaseEditors();
    void layOut(const std::vector<TagSpec>& specs, KeySource* source, const SortOptions& sort);
    void collectPages(Tag& tag, std::vector<uint32_t>& out);
    void writeFileHeader();

    PageFile pages_;
    std::string fileName_;
    std::unique_ptr<Tag> directory_;
    std::vector<std::unique_ptr<Tag>> tags_;  // in the order of their header offsets
    bool written_ = false;
    int sections_ = 0;
    std::map<const Tag*, std::unique_ptr<TreeEditor>> editors_;
};

}  // namespace velmora::tables::cdx
