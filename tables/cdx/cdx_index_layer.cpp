/*
 * Implements the CDX index layer for one open table. It keeps the open bags, the controlling order
 * as a 1-based number counted across all bags' tags, a single cursor on one tag, and the bytes of
 * one record noted before it changes. Moves (first, last, next, previous) find the controlling
 * tag, position the cursor and return a record number, where 0 means end of file. Record writes go
 * through noteKeys then replaceKeys, or through insertKeys, and edit every affected tag inside one
 * write section for each bag that changes. Corrupt thrown while reading or writing a bag becomes a
 * DBFCDX corruption error naming that bag's file.
 */
#include "tables/cdx/cdx_index_layer.h"

#include "runtime/error.h"
#include "tables/cdx/corrupt.h"
#include "tables/cdx/index_names.h"

namespace velmora::tables {

// Registers a factory that builds a CdxIndexLayer bound to the host it is given.
void installIndexLayer() {
    setIndexLayerFactory(
        [](IndexHost& host) { return std::make_unique<cdx::CdxIndexLayer>(host); });
}

}  // namespace velmora::tables

namespace velmora::tables::cdx {

namespace {

rt::ErrorRecord dbfcdx(int gen, int sub) {
    return rt::makeError("DBFCDX", gen, sub);
}

}  // namespace

CdxIndexLayer* currentCdxLayer(const char* operation, IndexHost** host) {
    // With an operation name the current index must exist; without one it is taken as is. The
    // result is null when the installed layer is not a CdxIndexLayer, but host is filled either
    // way.
    CurrentIndex ci = operation != nullptr ? requireCurrentIndex(operation) : currentIndex();
    if (host != nullptr) *host = ci.host;
    return dynamic_cast<CdxIndexLayer*>(ci.layer);
}

void CdxIndexLayer::corruption(const std::string& fileName) {
    // canDefault lets the handler answer Default; the callers then return their failure value
    // (false, or 0 for a move).
    rt::ErrorRecord e = dbfcdx(rt::kGenCorruption, 1012);
    e.fileName = fileName;
    e.canDefault = true;
    rt::raiseError(e);
}

// Counts tags across the bags in list order and returns the one numbered order_, with its bag.
// With order_ 0 nothing matches, because n is at least 1 when compared. Example: bags holding 2
// and 3 tags with order_ 4 give the second tag of the second bag.
Tag* CdxIndexLayer::controlling(Bag** bag) {
    int n = 0;
    for (auto& b : bags_)
        for (auto& t : b->tags())
            if (++n == order_) {
                if (bag != nullptr) *bag = b.get();
                return t.get();
            }
    return nullptr;
}

// Inverse of controlling: the 1-based number of tag across all bags, or 0 when no open bag holds
// it.
int CdxIndexLayer::orderOf(const Tag* tag) const {
    int n = 0;
    for (auto& b : bags_)
        for (auto& t : b->tags()) {
            ++n;
            if (t.get() == tag) return n;
        }
    return 0;
}

TagCursor& CdxIndexLayer::cursor(Tag& tag) {
    // Only one cursor exists; asking for another tag rebuilds it, so the old position is lost.
    if (!cursor_ || cursorTag_ != &tag) {
        cursor_ = std::make_unique<TagCursor>(tag);
        cursorTag_ = &tag;
    }
    return *cursor_;
}

std::unique_ptr<io::File> CdxIndexLayer::openBagFile(const std::string& name, bool create,
                                                     std::string* fileName) {
    *fileName = name;
    io::FileSystem& fs = io::fileSystem();
    for (;;) {
        auto resolved = fs.resolve(name);
        std::string path = resolved.value_or(name);
        int os = 0;
        // A read-only table opens an existing bag shared for reading. Creating a bag, or any bag
        // of a writable table, needs exclusive read-write access.
        io::OpenMode mode = host_.isReadOnly() && !create ? io::OpenMode::ReadShared
                                                          : io::OpenMode::ReadWriteExclusive;
        std::unique_ptr<io::File> f;
        // When nothing resolved and no bag is being created, the name is tried as given. A new
        // file is made only when creating and nothing resolved.
        if (resolved || !create) f = fs.open(path, mode, &os);
        if (!f && create && !resolved) f = fs.open(path, io::OpenMode::CreateExclusive, &os);
        if (f) return f;
        // Create failures use sub code 1006 and open failures 1003, carrying the OS code. A Retry
        // answer loops; any other answer gives null.
        rt::ErrorRecord e = create ? dbfcdx(rt::kGenCreate, 1006) : dbfcdx(rt::kGenOpen, 1003);
        e.fileName = name;
        e.osCode = os;
        e.canRetry = true;
        e.canDefault = true;
        if (rt::raiseError(e) != rt::ErrorAnswer::Retry) return nullptr;
    }
}

void CdxIndexLayer::closeBag(size_t i) {
    Tag* ctl = controlling();
    // If the closing bag's page file is the controlling tag's, no order controls afterwards.
    // Otherwise that tag is renumbered after the erase, since its number shifts when an earlier
    // bag goes.
    if (ctl != nullptr && &bags_[i]->pages() == &ctl->file()) ctl = nullptr;
    // The cursor may refer to a tag of the bag being erased, so it is dropped first.
    dropPosition();
    bags_.erase(bags_.begin() + static_cast<long>(i));
    order_ = ctl != nullptr ? orderOf(ctl) : 0;
}

bool CdxIndexLayer::openProduction() {
    // Cleared first so it stays off when no production bag is found. addBag sets it again when the
    // file is the production bag.
    host_.setProductionIndex(false);
    std::string path = productionBagPath(host_.filePath());
    auto resolved = io::fileSystem().resolve(path);
    // A missing production bag is no error.
    if (!resolved) return true;
    // No order controls afterwards, so the bag's first tag is not walked: damage below its
    // headers is met by the moves and changes that use it (ORDCREATE lays such a bag out anew).
    return addBag(*resolved, false);
}

bool CdxIndexLayer::addBag(const std::string& name, bool takeOrder) {
    if (name.empty()) return false;
    std::string wanted = bagFileName(name);
    // A bag already open, matched by its path or its file name, is not loaded twice. Even then it
    // takes the order when none controls, whatever takeOrder says.
    for (auto& b : bags_) {
        if (namesSameBag(wanted, b->path()) || namesSameBag(wanted, b->fileName())) {
            if (order_ == 0 && !b->tags().empty()) {
                order_ = orderOf(b->tags().front().get());
                dropPosition();
                host_.goTop();
            }
            return true;
        }
    }
    std::string fileName;
    auto file = openBagFile(wanted, false, &fileName);
    if (!file) return false;
    // A file of kHeaderSize bytes or fewer is reported as damaged without parsing it.
    if (file->size() <= kHeaderSize) {
        file.reset();
        corruption(fileName);
        return false;
    }
    std::unique_ptr<Bag> bag;
    try {
        bag = Bag::load(std::move(file), fileName, &host_.columns());
    } catch (const Corrupt&) {
        corruption(fileName);
        return false;
    }
    bool production = isProductionBag(fileName, host_.fileName());
    bags_.push_back(std::move(bag));
    if (production) host_.setProductionIndex(true);
    // The new bag's first tag becomes the order only when it has tags and nothing controls. The
    // cursor is then dropped and the host goes to the top of that order.
    if (takeOrder && order_ == 0 && !bags_.back()->tags().empty()) {
        order_ = orderOf(bags_.back()->tags().front().get());
        dropPosition();
        host_.goTop();
    }
    return true;
}

// --- positioning --------------------------------------------------------------------------

bool CdxIndexLayer::findCurrent(Tag& tag, uint32_t current) {
    TagCursor& c = cursor(tag);
    // Fast path: the cursor already stands on the current record. Otherwise the key is rebuilt
    // from the record's bytes and sought together with the record number.
    if (c.valid() && c.entry().recno == current) return true;
    std::string key = tag.keyOf(host_.currentRecord());
    if (!c.seek(key, current)) return false;
    // An exact match needs both key and record number. After a miss the cursor stays wherever seek
    // left it, which step relies on.
    return c.entry().recno == current && c.entry().key == key;
}

uint32_t CdxIndexLayer::checkedRecno(uint32_t recno) const {
    // A key of a record the table does not have: the bag is damaged.
    if (recno == 0 || recno > host_.recordCount())
        throw Corrupt("key of a record beyond the table");
    return recno;
}

// Works in the tag's stored key order; first and last pick the end by the tag's direction. Returns
// 0 when no order controls or the cursor finds no key.
uint32_t CdxIndexLayer::edge(bool firstKey) {
    Bag* bag = nullptr;
    Tag* tag = controlling(&bag);
    if (tag == nullptr) return 0;
    try {
        TagCursor& c = cursor(*tag);
        bool ok = firstKey ? c.first() : c.last();
        return ok ? checkedRecno(c.entry().recno) : 0;
    } catch (const Corrupt&) {
        dropPosition();
        corruption(bag->fileName());
        return 0;
    }
}

uint32_t CdxIndexLayer::step(bool forward, uint32_t current) {
    Bag* bag = nullptr;
    Tag* tag = controlling(&bag);
    if (tag == nullptr) return 0;
    try {
        TagCursor& c = cursor(*tag);
        bool exact = findCurrent(*tag, current);
        bool ok;
        // Forward from an exact hit takes the next key; after a miss, the seek's own position is
        // the next key when valid. Backward from a hit or a valid position takes the previous key;
        // with no valid position the last key is taken.
        if (forward)
            ok = exact ? c.next() : c.valid();
        else if (exact || c.valid())
            ok = c.previous();
        else
            ok = c.last();
        return ok ? checkedRecno(c.entry().recno) : 0;
    } catch (const Corrupt&) {
        dropPosition();
        corruption(bag->fileName());
        return 0;
    }
}

uint32_t CdxIndexLayer::first() {
    Tag* tag = controlling();
    // For a descending tag, the first record in order sits at the tag's last key.
    return edge(tag == nullptr || !tag->header().descending);
}

uint32_t CdxIndexLayer::last() {
    Tag* tag = controlling();
    return edge(tag != nullptr && tag->header().descending);
}

uint32_t CdxIndexLayer::next(uint32_t current) {
    // A record number past recordCount is end of file, which has no next record.
    if (current > host_.recordCount()) return 0;
    Tag* tag = controlling();
    return step(tag == nullptr || !tag->header().descending, current);
}

uint32_t CdxIndexLayer::previous(uint32_t current) {
    // From end of file, previous gives the last record in order.
    if (current > host_.recordCount()) return last();
    Tag* tag = controlling();
    return step(tag != nullptr && tag->header().descending, current);
}

// --- queries ------------------------------------------------------------------------------

rt::Value CdxIndexLayer::keyVal() {
    Tag* tag = controlling();
    if (tag == nullptr || !host_.positioned()) return rt::Value();
    return tag->keyValueOf(host_.currentRecord());
}

uint32_t CdxIndexLayer::keyCount() {
    Bag* bag = nullptr;
    Tag* tag = controlling(&bag);
    // With no order, every record counts.
    if (tag == nullptr) return host_.recordCount();
    try {
        return tag->keyCount();
    } catch (const Corrupt&) {
        corruption(bag->fileName());
        return 0;
    }
}

uint32_t CdxIndexLayer::keyNo() {
    Bag* bag = nullptr;
    Tag* tag = controlling(&bag);
    // With no order the key number is the record number; off any record it is 0.
    if (tag == nullptr) return host_.recordNumber();
    if (!host_.positioned()) return 0;
    try {
        // Returns 0 when the current record has no exact key and record pair in the tag.
        if (!findCurrent(*tag, host_.recordNumber())) return 0;
        return cursor(*tag).keyNumber();
    } catch (const Corrupt&) {
        dropPosition();
        corruption(bag->fileName());
        return 0;
    }
}

// --- keys of written records --------------------------------------------------------------
//
// A record's keys are noted when it becomes hot and compared with its new keys when it is
// written: where a tag's key changed, the old pair is deleted and the new one added, in place.
// Each bag's changes form one write section, written when the bag's last tag is done.

void CdxIndexLayer::noteKeys(uint32_t n, std::string_view record) {
    // Only one record is kept; noting another replaces the first.
    noted_.emplace(n, std::string(record));
}

void CdxIndexLayer::replaceKeys(uint32_t n, std::string_view record) {
    // A replace for a record other than the noted one has no old keys to compare, so its keys are
    // left alone and the note is dropped.
    if (!noted_ || noted_->first != n) {
        noted_.reset();
        return;
    }
    std::string before = std::move(noted_->second);
    noted_.reset();
    maintain(n, &before, record);
}

void CdxIndexLayer::insertKeys(uint32_t n, std::string_view record) {
    // An appended record has no old keys; any stale note is dropped.
    noted_.reset();
    maintain(n, nullptr, record);
}

void CdxIndexLayer::maintain(uint32_t n, const std::string* before, std::string_view record) {
    for (auto& bag : bags_) {
        bool open = false;
        try {
            for (auto& tag : bag->tags()) {
                // Custom tags are not maintained from record writes.
                if (tag->header().custom()) continue;
                std::string key = tag->keyOf(record);
                std::string old;
                if (before != nullptr) {
                    old = tag->keyOf(*before);
                    if (old == key) continue;  // touches no page
                }
                // The section opens at the first changed key, so a bag whose keys are all
                // unchanged writes nothing. The cursor is dropped because the tree is about to
                // change.
                if (!open) {
                    bag->beginSection();
                    open = true;
                    dropPosition();
                }
                TreeEditor& editor = bag->editor(*tag);
                // For a changed record, the old pair is removed before the new pair is added.
                if (before != nullptr) editor.remove(old, n);
                editor.add(key, n);
            }
            if (open) bag->endSection();
        } catch (const Corrupt&) {
            bag->abandonSection();
            corruption(bag->fileName());
        }
    }
}

void CdxIndexLayer::rebuildEmpty() {
    dropPosition();
    for (size_t i = 0; i < bags_.size(); ++i) {
        // Each bag gets its own source over the table file, built from the host's current layout
        // and record count.
        TableFileSource source(host_.tableFile(), host_.fileName(), host_.headerLength(),
                               host_.recordLength(), host_.recordCount());
        try {
            // BuildAborted leaves the bag as it is, silently; Corrupt is raised as corruption.
            // Either way the next bag is still rebuilt.
            bags_[i]->rebuild(&source);
            bags_[i]->endWrite();
        } catch (const BuildAborted&) {
        } catch (const Corrupt&) {
            corruption(bags_[i]->fileName());
        }
    }
    // The pending condition is dropped after the rebuild and the host returns to the top.
    pending_.reset();
    host_.goTop();
}

void CdxIndexLayer::commit() {
    for (auto& b : bags_)
        b->commit();
}

void CdxIndexLayer::close() {
    dropPosition();
    for (auto& b : bags_)
        b->pages().flush();  // a page that cannot be written is the fault, not lost quietly
    bags_.clear();
    // With no bags left, no order can control.
    order_ = 0;
}

}  // namespace velmora::tables::cdx
