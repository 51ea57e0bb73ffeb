// ORDCREATE on a CDX layer, in its steps: the tag's definition from the key text and the pending
// condition, the bag it goes into (open, loaded or made new), the tag built from the table in
// place of any of its name, and the bag listed with the new tag as the controlling order.
#include "runtime/error.h"
#include "tables/cdx/cdx_index_layer.h"
#include "tables/cdx/corrupt.h"
#include "tables/cdx/index_names.h"
#include "tables/cdx/key_expr.h"
#include "tables/cdx/key_value.h"

namespace velmora::tables::cdx {

std::optional<TagSpec> CdxIndexLayer::newTagSpec(const std::string& keyText,
                                                 std::optional<bool> unique) {
    std::string key = trimText(keyText);
    std::string cond = pending_ ? trimText(pending_->condition) : "";
    if (key.size() + cond.size() > 510) {
        rt::raiseError(rt::makeError("DBFCDX", rt::kGenDataWidth, 1054));
        return std::nullopt;
    }
    auto field = keyFieldOf(key, host_.columns());
    const char type = field ? keyTypeOf(host_.columns()[*field]) : '\0';
    if (type == '\0') {
        rt::raiseError(rt::makeError("DBFCDX", rt::kGenDataType, 1026));
        return std::nullopt;
    }
    const dbf::Column& col = host_.columns()[*field];
    const uint32_t length = newKeyLength(type, col);
    if (length == 0) {
        rt::raiseError(rt::makeError("DBFCDX", rt::kGenDataWidth, 1026));
        return std::nullopt;
    }
    if (!cond.empty()) {
        rt::raiseError(rt::makeError("DBFCDX", rt::kGenDataType, 1053));
        return std::nullopt;
    }
    TagSpec spec;
    spec.keyText = key;
    spec.conditionText = cond;
    spec.keyType = type;
    spec.keyLength = length;
    spec.unique = unique.value_or(false);
    if (pending_) {
        spec.descending = pending_->descending;
        spec.custom = pending_->custom;
        spec.temporary = pending_->temporary;
    }
    spec.keyColumn = static_cast<int>(*field);
    spec.keyOffset = col.offset;
    spec.keyWidth = col.width;
    spec.fieldType = col.type;
    spec.fieldDecimals = col.decimals;
    return spec;
}

bool CdxIndexLayer::bagForTag(const std::string& bagFile, bool askedNew, BagChoice* choice) {
    size_t index = bags_.size();
    for (size_t i = 0; i < bags_.size(); ++i)
        if (namesSameBag(bagFile, bags_[i]->path()) || namesSameBag(bagFile, bags_[i]->fileName()))
            index = i;
    if (index < bags_.size() && askedNew) {
        closeBag(index);
        index = bags_.size();
    }
    if (index < bags_.size()) {
        choice->bag = bags_[index].get();
        choice->wasOpen = true;
        return true;
    }
    std::string fileName;
    auto file = openBagFile(bagFile, true, &fileName);
    if (!file) return false;
    if (file->size() == 0 || askedNew) {
        choice->opened = Bag::create(std::move(file), fileName);
        choice->fresh = true;
    } else {
        try {
            choice->opened = Bag::load(std::move(file), fileName, &host_.columns());
        } catch (const Corrupt&) {
            // A file that does not load counts as new.
            auto again = openBagFile(bagFile, true, &fileName);
            if (!again) return false;
            choice->opened = Bag::create(std::move(again), fileName);
            choice->fresh = true;
        }
    }
    choice->bag = choice->opened.get();
    return true;
}

Tag* CdxIndexLayer::replaceTag(Bag& bag, bool fresh, const TagSpec& spec) {
    TableFileSource source(host_.tableFile(), host_.fileName(), host_.headerLength(),
                           host_.recordLength(), host_.recordCount());
    try {
        try {
            if (!fresh) {
                if (Tag* old = bag.findTag(spec.name)) {
                    if (bag.tags().size() == 1)
                        fresh = true;
                    else
                        bag.removeTag(old);
                }
                if (bag.tags().empty()) fresh = true;
            }
            if (fresh) bag.makeNew();
            Tag& tag = bag.addTag(spec, &source);
            bag.endWrite();
            return &tag;
        } catch (const Corrupt&) {
        }
        // Damage below the headers (the old tag's pages, the directory, the free-page list):
        // the bag is laid out anew, every other tag built again from the table. Damage met
        // even so is reported, not thrown on out of the recovery.
        try {
            Tag& tag = bag.rebuildReplacing(spec, &source);
            bag.endWrite();
            return &tag;
        } catch (const Corrupt&) {
            corruption(bag.fileName());
            return nullptr;
        }
    } catch (const BuildAborted&) {
        // The bag keeps its other tags; the pages taken for the unbuilt tag stay unused.
        bag.endWrite();
        return nullptr;
    }
}

void CdxIndexLayer::closeOtherBags() {
    for (size_t i = bags_.size(); i-- > 0;)
        if (!isProductionBag(bags_[i]->fileName(), host_.fileName())) closeBag(i);
}

void CdxIndexLayer::listBag(std::unique_ptr<Bag> bag, bool production) {
    if (production && !host_.productionIndex()) {
        host_.setProductionIndex(true);
        if (!host_.storedProductionBit() && !host_.isReadOnly()) host_.writeHeader();
    }
    if (production || bags_.empty()) {
        bags_.insert(bags_.begin(), std::move(bag));
    } else {
        bags_.push_back(std::move(bag));
    }
}

void CdxIndexLayer::createTag(const std::string& bagName, const std::string& tagName,
                              const std::string& keyText, std::optional<bool> unique) {
    host_.writePending();
    dropPosition();
    std::optional<TagSpec> spec = newTagSpec(keyText, unique);
    if (!spec) return;

    std::string bagFile =
        bagName.empty() ? productionBagPath(host_.filePath()) : bagFileName(bagName);
    bool askedNew = tagName.empty();
    spec->name = askedNew ? tagNameOf(splitName(bagFile).base) : tagNameOf(tagName);
    bool production = isProductionBag(bagFile, host_.fileName());

    if (!pending_ || (pending_->coversAll() && !pending_->additive)) closeOtherBags();

    BagChoice choice;
    if (!bagForTag(bagFile, askedNew, &choice)) return;
    Tag* tag = replaceTag(*choice.bag, choice.fresh, *spec);
    if (tag == nullptr) {
        order_ = 0;
        return;
    }
    if (!choice.wasOpen) listBag(std::move(choice.opened), production);
    order_ = orderOf(tag);
    pending_.reset();
    dropPosition();
    host_.goTop();
}

}  // namespace velmora::tables::cdx
