#include "tables/cdx/bag.h"

#include <algorithm>
#include <set>

#include "runtime/error.h"
#include "runtime/text.h"
#include "tables/cdx/corrupt.h"
#include "tables/cdx/interior_page.h"
#include "tables/cdx/key_expr.h"
#include "tables/cdx/key_value.h"
#include "tables/cdx/tree_builder.h"

namespace velmora::tables::cdx {

namespace {

std::string tagNameOf(std::string_view key) {
    std::string name(key);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    if (name.size() > kDirectoryKeyLength) name.resize(kDirectoryKeyLength);
    return rt::upperAscii(name);
}

TagHeader headerOf(const TagSpec& s, uint32_t root) {
    TagHeader h;
    h.root = root;
    h.keyLength = static_cast<uint16_t>(s.keyLength);
    h.options = kOptNewTag;
    if (s.unique) h.options |= kOptUnique;
    if (s.temporary) h.options |= kOptTemporary;
    if (s.custom) h.options |= kOptCustom;
    h.ignoreCase = s.ignoreCase;
    h.descending = s.descending;
    h.keyText = s.keyText;
    h.conditionText = s.conditionText;
    return h;
}

KeyField fieldOfSpec(const TagSpec& s) {
    KeyField f;
    f.index = s.keyColumn;
    f.column.type = s.fieldType;
    f.column.decimals = s.fieldDecimals;
    f.column.offset = s.keyOffset;
    f.column.width = s.keyWidth;
    return f;
}

KeyField fieldOfColumn(size_t index, const dbf::Column& c) {
    KeyField f;
    f.index = static_cast<int>(index);
    f.column = c;
    return f;
}

// Builds the tree of a tag from the records of source and returns its root. The keys come
// from the tag itself, as they do when records change later.
uint32_t buildTree(PageFile& pages, const TagSpec& spec, const Tag& tag, KeySource* source,
                   const SortOptions& sort) {
    const uint32_t length = spec.keyLength;
    const char pad = spec.keyType == 'C' ? ' ' : '\0';
    uint32_t n = (source != nullptr && !spec.custom) ? source->count() : 0;
    TreeBuilder builder(pages, length, pad, leafParamsFor(length, n));
    if (n == 0) return builder.finish();

    KeySorter sorter(length, n, sort);
    std::string key;  // made in one buffer for every record
    key.reserve(length);
    bool read = source->forEach([&](std::string_view record, uint32_t recno) {
        tag.makeKey(key, record);
        sorter.add(key, recno);
    });
    if (!read) throw BuildAborted{};
    std::string previous;
    bool any = false;
    sorter.finish([&](std::string_view key, uint32_t recno) {
        if (spec.unique) {
            if (any && key == previous) return;
            previous.assign(key);
            any = true;
        }
        builder.add(key, recno);
    });
    return builder.finish();
}

// Validates a tag header loaded from the directory and gives the tag its key. Throws Corrupt
// for a tag that cannot be kept (with the data type or width error raised first where one fits).
void takeKey(Tag& tag, const std::vector<dbf::Column>* columns) {
    const TagHeader& h = tag.header();
    // A tag header with the directory bit has no key to keep: its keys would all be blank.
    if (h.isDirectory()) throw Corrupt("a tag with the directory bit");
    if (h.keyText.empty()) throw Corrupt("tag without key text");
    if (!h.conditionText.empty()) throw Corrupt("tag condition not understood");
    if (columns == nullptr) return;
    auto field = keyFieldOf(h.keyText, *columns);
    if (!field) throw Corrupt("key text names no field of the table");
    const dbf::Column& col = (*columns)[*field];
    char type = keyTypeOf(col);
    if (type == '\0') {
        rt::raiseError(rt::makeError("DBFCDX", rt::kGenDataType, 1026));
        throw Corrupt("key type unknown");
    }
    if (!keyLengthSuits(type, h.keyLength)) {
        rt::raiseError(rt::makeError("DBFCDX", rt::kGenDataWidth, 1026));
        throw Corrupt("key length does not suit its type");
    }
    tag.setKeyType(type);
    tag.setKeyField(fieldOfColumn(*field, col));
}

}  // namespace

Bag::Bag(std::unique_ptr<io::File> file, std::string fileName)
    : pages_(std::move(file)), fileName_(std::move(fileName)) {}

std::unique_ptr<Bag> Bag::create(std::unique_ptr<io::File> file, std::string fileName) {
    std::unique_ptr<Bag> bag(new Bag(std::move(file), std::move(fileName)));
    bag->makeNew();
    return bag;
}

std::unique_ptr<Bag> Bag::load(std::unique_ptr<io::File> file, std::string fileName,
                               const std::vector<dbf::Column>* columns) {
    std::unique_ptr<Bag> bag(new Bag(std::move(file), std::move(fileName)));
    PageFile& pages = bag->pages_;
    if (pages.size() <= kHeaderSize) throw Corrupt("bag of 1024 bytes or less");
    TagHeader dir = parseTagHeader(pages.readHeader(0), pages.size());
    if (!dir.isDirectory()) throw Corrupt("file header is no directory tag");
    // Its keys are tag names padded to 10 bytes; any other length could not take a new one.
    if (dir.keyLength != kDirectoryKeyLength) throw Corrupt("directory keys not 10 bytes long");
    bag->directory_ = std::make_unique<Tag>(pages, "", 0, dir);

    TagCursor walk(*bag->directory_);
    for (bool ok = walk.first(); ok; ok = walk.next()) {
        const KeyEntry& e = walk.entry();
        uint32_t offset = e.recno;
        TagHeader h = parseTagHeader(pages.readHeader(offset), pages.size());
        auto tag = std::make_unique<Tag>(pages, tagNameOf(e.key), offset, h);
        pages.reserve(offset);
        takeKey(*tag, columns);
        bag->tags_.push_back(std::move(tag));
    }
    std::stable_sort(bag->tags_.begin(), bag->tags_.end(), [](const auto& a, const auto& b) {
        return a->headerOffset() < b->headerOffset();
    });
    pages.adoptFreeList(dir.freeHead);
    return bag;
}

Tag* Bag::findTag(std::string_view name) {
    for (auto& t : tags_)
        if (rt::equalsNoCase(t->name(), name)) return t.get();
    return nullptr;
}

size_t Bag::tagIndex(const Tag* tag) const {
    for (size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i].get() == tag) return i;
    return tags_.size();
}

void Bag::writeFileHeader() {
    TagHeader h = directory_->header();
    h.freeHead = pages_.freeHead();
    pages_.writeHeader(0, encodeTagHeader(h));
}

void Bag::makeNew() {
    pages_.reset();
    uint32_t header = pages_.allocateHeader();
    uint32_t root = pages_.allocatePage();
    LeafPacker empty(kDirectoryKeyLength, ' ', newLeafParams(kDirectoryKeyLength));
    pages_.writePage(root, empty.page(kAttrLeaf | kAttrRoot, kNoPage, kNoPage));
    directory_ = std::make_unique<Tag>(pages_, "", header, directoryHeader(root));
    editors_.clear();
    sections_ = 0;
    tags_.clear();
    writeFileHeader();
    written_ = true;
}

void Bag::collectPages(Tag& tag, std::vector<uint32_t>& out) {
    // Breadth first from the root. Each child must end with its parent's entry, so a pointer
    // into a page of another tag (whose pages would then go to the free list) is damage.
    struct Child {
        uint32_t offset;
        bool hasEntry;   // false for the root
        KeyEntry entry;  // the parent's entry for it
    };
    std::set<uint32_t> seen;
    std::vector<Child> level{{tag.root(), false, {}}};
    for (int depth = 0; !level.empty(); ++depth) {
        if (depth >= kMaxLevels) throw Corrupt("tree deeper than 64 levels");
        std::vector<Child> below;
        for (const Child& c : level) {
            if (!seen.insert(c.offset).second) throw Corrupt("a page reached twice");
            out.push_back(c.offset);
            PageBytes p = pages_.readPage(c.offset);
            KeyEntry last;
            if (getLe16(p.data()) & kAttrLeaf) {
                DecodedLeaf d = decodeLeaf(p, tag.keyLength(), tag.pad());
                if (d.entries.empty()) {
                    if (c.hasEntry) throw Corrupt("empty leaf below the root");
                    continue;
                }
                last = std::move(d.entries.back());
            } else {
                DecodedInterior d = decodeInterior(p, tag.keyLength());
                last = {d.entries.back().key.str(), d.entries.back().recno};
                for (const InteriorEntry& e : d.entries)
                    below.push_back({e.child, true, {e.key.str(), e.recno}});
            }
            if (c.hasEntry && !(last == c.entry))
                throw Corrupt("a child does not end with its parent's entry");
        }
        level = std::move(below);
    }
}

Tag& Bag::addTag(const TagSpec& spec, KeySource* source, const SortOptions& sort) {
    uint32_t headerOffset = pages_.allocateHeader();
    auto tag = std::make_unique<Tag>(pages_, spec.name, headerOffset, headerOf(spec, kNoPage));
    tag->setKeyType(spec.keyType);
    tag->setKeyField(fieldOfSpec(spec));
    tag->header().root = buildTree(pages_, spec, *tag, source, sort);
    pages_.writeHeader(headerOffset, encodeTagHeader(tag->header()));
    tags_.push_back(std::move(tag));
    pages_.reserve(headerOffset);
    beginSection();
    editor(*directory_).add(makeKey(spec.name, kDirectoryKeyLength, ' ', false), headerOffset);
    endSection();
    return *tags_.back();
}

void Bag::removeTag(Tag* tag) {
    size_t i = tagIndex(tag);
    if (i == tags_.size()) return;
    std::vector<uint32_t> pages;
    collectPages(*tag, pages);
    for (uint32_t p : pages)
        pages_.freePage(p);
    pages_.freePage(tag->headerOffset());
    pages_.freePage(tag->headerOffset() + kPageSize);
    beginSection();
    // The directory key as it stands (a bag of another program may spell the name otherwise).
    std::string key = makeKey(tag->name(), kDirectoryKeyLength, ' ', false);
    TagCursor walk(*directory_);
    for (bool ok = walk.first(); ok; ok = walk.next())
        if (walk.entry().recno == tag->headerOffset()) {
            key = walk.entry().key;
            break;
        }
    editor(*directory_).remove(key, tag->headerOffset());
    editors_.erase(tag);
    tags_.erase(tags_.begin() + static_cast<long>(i));
    endSection();
}

TagSpec Bag::specOf(const Tag& tag) {
    TagSpec s;
    const TagHeader& h = tag.header();
    s.name = tag.name();
    s.keyText = h.keyText;
    s.conditionText = h.conditionText;
    s.keyType = tag.keyType();
    s.keyLength = h.keyLength;
    s.unique = h.unique();
    s.custom = h.custom();
    s.temporary = h.temporary();
    s.descending = h.descending;
    s.ignoreCase = h.ignoreCase;
    const KeyField& f = tag.keyField();
    s.keyColumn = f.index;
    s.keyOffset = f.column.offset;
    s.keyWidth = f.column.width;
    s.fieldType = f.column.type;
    s.fieldDecimals = f.column.decimals;
    return s;
}

void Bag::layOut(const std::vector<TagSpec>& specs, KeySource* source, const SortOptions& sort) {
    makeNew();
    for (const TagSpec& s : specs)
        addTag(s, source, sort);
}

void Bag::rebuild(KeySource* source, const SortOptions& sort) {
    std::vector<TagSpec> specs;
    for (auto& t : tags_)
        specs.push_back(specOf(*t));
    layOut(specs, source, sort);
}

Tag& Bag::rebuildReplacing(const TagSpec& spec, KeySource* source, const SortOptions& sort) {
    std::vector<TagSpec> specs;
    for (auto& t : tags_)
        if (!rt::equalsNoCase(t->name(), spec.name)) specs.push_back(specOf(*t));
    specs.push_back(spec);
    layOut(specs, source, sort);
    return *tags_.back();
}

TreeEditor& Bag::editor(Tag& tag) {
    auto& e = editors_[&tag];
    if (!e) e = std::make_unique<TreeEditor>(tag);
    return *e;
}

void Bag::releaseEditors() {
    // In a fixed order, the directory's and then the tags' in their order, so that pages are
    // taken out, put on the free list and used again the same way in every run: an order by
    // the editors' addresses in memory would make the same changes lay out a bag differently.
    auto release = [&](const Tag* tag) {
        auto e = editors_.find(tag);
        if (e != editors_.end()) e->second->release();
    };
    release(directory_.get());
    for (const auto& tag : tags_)
        release(tag.get());
}

void Bag::endSection() {
    if (sections_ > 0 && --sections_ > 0) return;
    releaseEditors();
    pages_.writeFreeList();
    written_ = true;
}

void Bag::abandonSection() {
    for (auto& [tag, e] : editors_)
        e->discard();
    editors_.clear();
    sections_ = 0;
}

void Bag::endWrite() {
    writeFileHeader();
    pages_.writeFreeList();
    written_ = true;
}

void Bag::commit() {
    if (!written_) return;
    // A write the system took but could not put on the disk shows only here.
    if (!pages_.sync()) rt::unrecoverableFault(1011, "Write in index page failed.");
    written_ = false;
}

}  // namespace velmora::tables::cdx
