/*
 * Keeps the installed factory in a function-local static and makes each source through it, falling
 * back to a detached source so a caller always gets a non-null object.
 */
#include "kit/controls/browse_source.h"

namespace velmora::kit {

namespace {

BrowseSourceFactory& factorySlot() {
    static BrowseSourceFactory f;
    return f;
}

class DetachedSource final : public BrowseSource {
  public:
    bool isBound() override { return false; }
    std::vector<BrowseRow> readRows(const std::string&) override { return {}; }
    std::optional<std::string> readField(long, const std::string&) override { return std::nullopt; }
    int fieldWidth(const std::string&) override { return 0; }
    bool assign(long, const std::string&, const std::string&) override { return false; }
    long append(const std::string&, const std::string&) override { return 0; }
    bool markDeleted(long) override { return false; }
};

}  // namespace

void setBrowseSourceFactory(BrowseSourceFactory factory) {
    factorySlot() = std::move(factory);
}

std::unique_ptr<BrowseSource> makeBrowseSource(const std::string& name) {
    // A factory that returns null for a name counts as no factory, and that name gets the detached
    // source too.
    if (factorySlot())
        if (auto s = factorySlot()(name)) return s;
    return std::make_unique<DetachedSource>();
}

}  // namespace velmora::kit
