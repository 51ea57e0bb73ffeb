#include "tables/cdx/orders.h"

#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "tables/cdx/cdx_index_layer.h"
#include "tables/cdx/key_expr.h"

namespace velmora::tables {

using cdx::currentCdxLayer;

namespace {

std::string textOr(const rt::Value& v) {
    return v.isText() ? v.text() : std::string();
}

}  // namespace

bool ORDLISTADD(const rt::Value& bagName) {
    rt::ProcScope frame("ORDLISTADD", rt::FrameKind::Library);
    auto* layer = currentCdxLayer("ORDLISTADD");
    if (layer == nullptr) return false;
    std::string name = textOr(bagName);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return layer->addBag(name);
}

void DBSETINDEX(const rt::Value& bagName, const SourcePlace& where) {
    rt::ProcScope frame("DBSETINDEX", rt::FrameKind::Library, 0, where);
    auto* layer = currentCdxLayer("DBSETINDEX");
    if (layer == nullptr) return;
    std::string name = textOr(bagName);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    layer->addBag(name);
}

bool ORDCONDSET(const std::vector<rt::Value>& args, const SourcePlace& where) {
    rt::ProcScope frame("ORDCONDSET", rt::FrameKind::Library, 0, where);
    auto* layer = currentCdxLayer(nullptr);
    if (layer == nullptr) return false;
    auto arg = [&](size_t i) { return i <= args.size() ? args[i - 1] : rt::Value(); };
    auto flag = [&](size_t i, bool dflt) { return arg(i).isLogical() ? arg(i).logical() : dflt; };
    cdx::PendingCondition c;
    c.condition = textOr(arg(1));
    c.all = flag(3, true);
    // Only a record number that a table can hold is taken (NaN fails the test too).
    if (arg(7).isNumber() && arg(7).number().value > 0 && arg(7).number().value < 4294967296.0)
        c.startRecord = static_cast<uint32_t>(arg(7).number().value);
    c.descending = flag(11, false);
    c.additive = flag(13, false);
    c.custom = flag(15, false);
    c.temporary = flag(17, false);
    layer->setCondition(std::move(c));
    return true;
}

void ORDCREATE(const rt::Value& bagName, const rt::Value& tagName, const rt::Value& keyText,
               const rt::Value& keyBlock, const rt::Value& unique, const SourcePlace& where) {
    rt::ProcScope frame("ORDCREATE", rt::FrameKind::Library, 0, where);
    std::string bag = textOr(bagName), tag = textOr(tagName);
    if ((bag.empty() && tag.empty()) || !keyText.isText()) {
        rt::ErrorRecord e = rt::makeError("DBCMD", rt::kGenArgument, 1006);
        e.operation = "ORDCREATE";
        rt::raiseError(e);
        return;
    }
    IndexHost* host = nullptr;
    auto* layer = currentCdxLayer("ORDCREATE", &host);
    if (layer == nullptr) return;
    // A key text that names no field: the key block is run once, so that what it reads
    // (a name that is neither a field nor a variable) fails the way it fails anywhere else.
    // It runs as a block of the procedure that made it, on the chain of active procedures.
    if (!cdx::keyFieldOf(keyText.text(), host->columns()) && keyBlock.isClosure() &&
        keyBlock.closure().body) {
        rt::BlockScope block(keyBlock.closure());
        keyBlock.closure().body();
    }
    std::optional<bool> u;
    if (unique.isLogical()) u = unique.logical();
    layer->createTag(bag, tag, keyText.text(), u);
}

int INDEXORD() {
    auto* layer = currentCdxLayer(nullptr);
    return layer == nullptr ? 0 : layer->indexOrd();
}

rt::Value ORDKEYVAL() {
    auto* layer = currentCdxLayer(nullptr);
    return layer == nullptr ? rt::Value() : layer->keyVal();
}

long ORDKEYCOUNT() {
    IndexHost* host = nullptr;
    auto* layer = currentCdxLayer(nullptr, &host);
    if (layer == nullptr) return host != nullptr ? host->recordCount() : 0;
    return layer->keyCount();
}

long ORDKEYNO() {
    IndexHost* host = nullptr;
    auto* layer = currentCdxLayer(nullptr, &host);
    if (layer == nullptr) return host != nullptr ? host->recordNumber() : 0;
    return layer->keyNo();
}

std::string ORDBAGEXT() {
    return ".cdx";
}

}  // namespace velmora::tables
