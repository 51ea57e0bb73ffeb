// The CDX index layer of one open table: its bags, the controlling order, the pending index
// condition and the position in the controlling tag.
//
// Orders are numbered from 1 across the bags, bags in list order, tags within a bag by their
// header offsets. Damage met while reading a bag is raised as DBFCDX 32/1012 "Corruption
// detected" with the bag's file name; the operation then fails (a move gives the end of file).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value.h"
#include "tables/cdx/bag.h"
#include "tables/workarea/index_layer.h"

namespace velmora::tables::cdx {

// What ORDCONDSET leaves for the next ORDCREATE.
struct PendingCondition {
    std::string condition;  // condition text, "" for none
    bool all = true;
    bool descending = false;
    bool additive = false;
    bool custom = false;
    bool temporary = false;
    uint32_t startRecord = 0;
    bool coversAll() const { return all && condition.empty(); }
};

class CdxIndexLayer final : public IndexLayer {
  public:
    explicit CdxIndexLayer(IndexHost& host) : host_(host) {}

    // IndexLayer
    bool openProduction() override;
    bool hasOrder() const override { return order_ != 0; }
    uint32_t first() override;
    uint32_t last() override;
    uint32_t next(uint32_t current) override;
    uint32_t previous(uint32_t current) override;
    void noteKeys(uint32_t n, std::string_view record) override;
    void replaceKeys(uint32_t n, std::string_view record) override;
    void insertKeys(uint32_t n, std::string_view record) override;
    void rebuildEmpty() override;
    void commit() override;
    void close() override;

    // The facade's operations on this table.
    // ORDLISTADD. With takeOrder, a bag added while no order controls gives the work area its
    // first tag as the controlling order and goes to the first record in it.
    bool addBag(const std::string& name, bool takeOrder = true);
    void createTag(const std::string& bagName, const std::string& tagName,
                   const std::string& keyText, std::optional<bool> unique);
    void setCondition(PendingCondition c) { pending_ = std::move(c); }
    int indexOrd() const { return order_; }
    rt::Value keyVal();
    uint32_t keyCount();
    uint32_t keyNo();

    const std::vector<std::unique_ptr<Bag>>& bags() const { return bags_; }

  private:
    Tag* controlling(Bag** bag = nullptr);
    int orderOf(const Tag* tag) const;
    void dropPosition() { cursor_.reset(); }
    TagCursor& cursor(Tag& tag);
    // Puts the cursor on the current record's key; true when it stands on exactly that pair.
    bool findCurrent(Tag& tag, uint32_t current);
    void corruption(const std::string& fileName);
    std::unique_ptr<io::File> openBagFile(const std::string& name, bool create,
                                          std::string* fileName);
    // Deletes the old keys (before: none for an appended record) and adds the new ones.
    void maintain(uint32_t n, const std::string* before, std::string_view record);
    void closeBag(size_t i);
    uint32_t step(bool forward, uint32_t current);
    uint32_t edge(bool firstKey);
    uint32_t checkedRecno(uint32_t recno) const;

    // ORDCREATE's steps (tag_create.cpp). The new tag's definition from the key text and the
    // pending condition (its errors raised; nothing when one was).
    std::optional<TagSpec> newTagSpec(const std::string& keyText, std::optional<bool> unique);
    struct BagChoice {
        Bag* bag = nullptr;
        std::unique_ptr<Bag> opened;  // a bag that was not open in the work area
        bool wasOpen = false;
        bool fresh = false;
    };
    // The bag the tag goes into: open already, loaded, or made new. False when its file could
    // neither be opened nor created.
    bool bagForTag(const std::string& bagFile, bool askedNew, BagChoice* choice);
    // Removes the tag of that name, adds the new one built from the table and ends the write.
    // Null when the table could not be read.
    Tag* replaceTag(Bag& bag, bool fresh, const TagSpec& spec);
    // Closes every bag but the production one (a new tag without an additive condition).
    void closeOtherBags();
    // Lists a bag opened for a new tag: the production bag first, with the table marked as
    // having one; any other at the end.
    void listBag(std::unique_ptr<Bag> bag, bool production);

    IndexHost& host_;
    std::vector<std::unique_ptr<Bag>> bags_;
    int order_ = 0;
    std::optional<PendingCondition> pending_;
    std::unique_ptr<TagCursor> cursor_;
    Tag* cursorTag_ = nullptr;
    std::optional<std::pair<uint32_t, std::string>> noted_;  // record and its bytes before change
};

// The current work area's CDX layer, or null (empty area, or another layer installed).
CdxIndexLayer* currentCdxLayer(const char* operation, IndexHost** host = nullptr);

}  // namespace velmora::tables::cdx
