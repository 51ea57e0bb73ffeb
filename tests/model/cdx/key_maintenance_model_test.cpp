// Key maintenance against a std::multiset of (key, record number).
//
// Thousands of appends, key changes, deletion marks (the key of the marked record unchanged),
// repeated adds and absent deletes, emptyings (every key deleted, one section each) and reopenings
// of the bag, on key widths from 1 to 240 (small leaves and M = 2 at the wide end give deep trees
// quickly). After every write section the integrity checker runs against the table and its keys
// must equal the model's; every few sections and at the end the order is walked both ways.
//
// Seeds are fixed and printed; VELMORA_SEED replays one. VELMORA_SOAK=<factor> multiplies the
// number of operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "tables/cdx/key_value.h"
#include "tables/cdx/tag.h"
#include "tests/cdx/cdx_support.h"
#include "tests/cdx/seed.h"

namespace velmora::tables::cdx::testing {
namespace {

// A table of one field NOME, text or numeric, whose records can be changed and emptied.
class ModelTable final : public KeySource {
  public:
    ModelTable(uint32_t width, char type) : width_(width), type_(type) {}
    uint32_t count() const override { return static_cast<uint32_t>(values_.size()); }
    bool forEach(const Visit& visit) override {
        for (size_t i = 0; i < values_.size(); ++i)
            visit(" " + values_[i], static_cast<uint32_t>(i + 1));
        return true;
    }
    std::vector<dbf::Column> columns() const {
        dbf::Column c;
        c.name = "NOME";
        c.type = type_;
        c.width = width_;
        c.decimals = type_ == 'N' ? 2 : 0;
        c.offset = 1;
        return {c};
    }
    void append(std::string v) { values_.push_back(fit(std::move(v))); }
    void set(uint32_t recno, std::string v) { values_[recno - 1] = fit(std::move(v)); }
    const std::string& value(uint32_t recno) const { return values_[recno - 1]; }
    void clear() { values_.clear(); }

  private:
    std::string fit(std::string v) const {
        v.resize(width_, ' ');
        return v;
    }
    uint32_t width_;
    char type_;
    std::vector<std::string> values_;
};

struct Param {
    uint32_t width;
    uint32_t ops;
    uint32_t seed;
    char type = 'C';  // 'N': a numeric NOME with two decimals, 8-byte keys
};

// Values with long shared prefixes, trailing blanks and all-blank ones, from a small alphabet
// so that equal keys occur.
std::string randomValue(std::mt19937& rng, uint32_t width) {
    static const char* stems[] = {"", "C:\\Music\\", "C:\\Music\\Rock\\", "D:\\z", "a", "\xE9"};
    std::string s = stems[rng() % 6];
    size_t n = rng() % (rng() % 2 == 0 ? width + 1 : 6);
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(rng() % 5 == 0 ? ' ' : 'a' + rng() % 4);
    if (s.size() > width) s.resize(width);
    return s;
}

// Numbers with two decimals written right-aligned in the width: negatives, zero (also as
// "-0.00" and blanks) and a small set of values so that equal keys occur.
std::string randomNumber(std::mt19937& rng, uint32_t width) {
    if (rng() % 10 == 0) return rng() % 2 == 0 ? "-0.00" : "";
    double v = rng() % 3 == 0 ? static_cast<double>(rng() % 7) - 3
                              : (static_cast<double>(rng() % 2000001) - 1000000) / 100.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.2f", static_cast<int>(width), v);
    return buf;
}

std::string randomValue(std::mt19937& rng, const Param& p) {
    if (p.type == 'N') return randomNumber(rng, p.width);
    return randomValue(rng, p.width);
}

class KeyMaintenanceModel : public ::testing::TestWithParam<Param> {
  protected:
    void SetUp() override {
        const Param& p = GetParam();
        table_ = std::make_unique<ModelTable>(p.width, p.type);
        spec_.name = "NOME";
        spec_.keyText = "nome";
        spec_.keyType = p.type;
        spec_.keyLength = p.type == 'N' ? 8 : std::min<uint32_t>(p.width, 240);
        spec_.keyColumn = 0;
        spec_.keyOffset = 1;
        spec_.keyWidth = p.width;
        spec_.fieldType = p.type;
        spec_.fieldDecimals = p.type == 'N' ? 2 : 0;
        data_ = std::make_shared<std::string>();
        bag_ = Bag::create(memFile(data_), "mem.cdx");
        bag_->addTag(spec_, table_.get());
        bag_->endWrite();
    }
    Tag& tag() { return *bag_->tags().front(); }
    std::string key(const std::string& value) {
        if (spec_.keyType == 'N') return numberKey(std::strtod(value.c_str(), nullptr), 8);
        return makeKey(value, spec_.keyLength, ' ', false);
    }
    void reopen() {
        bag_.reset();
        auto cols = table_->columns();
        bag_ = Bag::load(memFile(data_), "mem.cdx", &cols);
    }
    // One write section: the changes of one record.
    template <typename Body>
    void section(Body body) {
        bag_->beginSection();
        body(bag_->editor(tag()));
        bag_->endSection();
    }
    void verify(const std::string& when, bool walk) {
        bag_->pages().flush();
        PageFile pages(memFile(std::make_shared<std::string>(*data_)));
        auto cols = table_->columns();
        CheckTable against{table_.get(), &cols};
        CheckReport r = checkBag(pages, &against);
        ASSERT_TRUE(r.ok()) << when << "\n" << joinFaults(r);
        ASSERT_EQ(r.tags.size(), 2u);
        std::vector<KeyEntry> expect;
        for (auto& [k, n] : model_)
            expect.push_back({k, n});
        ASSERT_TRUE(r.tags[1].keys == expect) << when;
        maxLevels_ = std::max(maxLevels_, r.tags[1].levels);
        if (!walk) return;
        TagCursor c(tag());
        std::vector<KeyEntry> forward, backward;
        for (bool ok = c.first(); ok; ok = c.next())
            forward.push_back(c.entry());
        for (bool ok = c.last(); ok; ok = c.previous())
            backward.push_back(c.entry());
        std::reverse(backward.begin(), backward.end());
        ASSERT_TRUE(forward == expect) << when << ": walking forward";
        ASSERT_TRUE(backward == expect) << when << ": walking backward";
    }

    std::unique_ptr<ModelTable> table_;
    TagSpec spec_;
    std::shared_ptr<std::string> data_;
    std::unique_ptr<Bag> bag_;
    std::multiset<std::pair<std::string, uint32_t>> model_;
    uint32_t maxLevels_ = 0;
};

TEST_P(KeyMaintenanceModel, AgreesWithTheModelAfterEverySection) {
    const Param& p = GetParam();
    const uint32_t seed = testSeed(p.seed);
    std::mt19937 rng(seed);
    uint32_t ops = p.ops;
    if (const char* soak = std::getenv("VELMORA_SOAK")) ops *= std::max(1, std::atoi(soak));
    size_t emptyings = 0, reopenings = 0;
    for (uint32_t op = 0; op < ops; ++op) {
        const std::string when = "seed " + std::to_string(seed) + ", width " +
                                 std::to_string(p.width) + ", operation " + std::to_string(op);
        const uint32_t n = table_->count();
        const uint32_t dice = rng() % 1000;
        if (n == 0 || dice < 560) {  // append
            std::string v = randomValue(rng, p);
            table_->append(v);
            uint32_t recno = table_->count();
            section([&](TreeEditor& e) { ASSERT_TRUE(e.add(key(v), recno)) << when; });
            model_.insert({key(v), recno});
        } else if (dice < 860) {  // a key change
            uint32_t recno = 1 + rng() % n;
            std::string old = key(table_->value(recno));
            std::string v = randomValue(rng, p);
            table_->set(recno, v);
            if (old == key(v)) continue;
            section([&](TreeEditor& e) {
                ASSERT_TRUE(e.remove(old, recno)) << when;
                ASSERT_TRUE(e.add(key(v), recno)) << when;
            });
            model_.erase(model_.find({old, recno}));
            model_.insert({key(v), recno});
        } else if (dice < 930) {  // a pair held already, a pair not held: no page changes
            uint32_t recno = 1 + rng() % n;
            std::string held = key(table_->value(recno));
            std::string absent = key(randomValue(rng, p));
            if (model_.count({absent, recno}) != 0) continue;
            uint64_t before = bag_->pages().pageWrites();
            section([&](TreeEditor& e) {
                EXPECT_FALSE(e.add(held, recno)) << when;
                EXPECT_FALSE(e.remove(held, n + 1)) << when;  // no such record
                EXPECT_FALSE(e.remove(absent, recno)) << when;
            });
            ASSERT_EQ(bag_->pages().pageWrites(), before)
                << when << ": a section without changes wrote";
            continue;
        } else if (dice < 990) {
            // A deletion mark changes only the record's first byte: the key that maintenance
            // makes of the marked record is the one the tree holds for it, so nothing is edited.
            uint32_t recno = 1 + rng() % n;
            const std::string& v = table_->value(recno);
            ASSERT_EQ(tag().keyOf("*" + v), key(v)) << when << ": the marked record's key";
            ASSERT_EQ(model_.count({tag().keyOf("*" + v), recno}), 1u) << when;
            continue;
        } else if (dice < 991) {  // emptying: every key deleted, in random order
            std::vector<std::pair<std::string, uint32_t>> all(model_.begin(), model_.end());
            std::shuffle(all.begin(), all.end(), rng);
            for (size_t i = 0; i < all.size(); ++i) {
                section([&](TreeEditor& e) { ASSERT_TRUE(e.remove(all[i].first, all[i].second)); });
                model_.erase(model_.find(all[i]));
                if (i % 97 == 0) {
                    // The checker compares with the table: emptying keeps records without keys
                    // until the end, so it is given only the columns (for the key type) here.
                    bag_->pages().flush();
                    PageFile pages(memFile(std::make_shared<std::string>(*data_)));
                    auto cols = table_->columns();
                    CheckTable typesOnly{nullptr, &cols};
                    CheckReport r = checkBag(pages, &typesOnly);
                    ASSERT_TRUE(r.ok()) << when << " emptying\n" << joinFaults(r);
                }
            }
            table_->clear();
            ++emptyings;
            // An empty root leaf, every other page of the tag on the free-page list.
            PageBytes root = bag_->pages().readPage(tag().root());
            EXPECT_EQ(getLe16(root.data()), kAttrLeaf | kAttrRoot);
            EXPECT_EQ(getLe16(root.data() + 2), 0);
        } else {
            reopen();
            ++reopenings;
        }
        verify(when, op % 16 == 0);
        if (::testing::Test::HasFatalFailure()) return;
    }
    verify("the end", true);
    std::cout << "width " << p.width << ": " << table_->count() << " records, "
              << bag_->pages().pageCount() << " pages, " << maxLevels_ << " levels at most, "
              << emptyings << " emptyings, " << reopenings << " reopenings\n";
}

INSTANTIATE_TEST_SUITE_P(
    Widths, KeyMaintenanceModel,
    ::testing::Values(Param{1, 4000, 101}, Param{2, 4000, 102}, Param{4, 4000, 103},
                      Param{10, 4000, 104}, Param{33, 4000, 105}, Param{60, 3000, 106},
                      Param{127, 3000, 107}, Param{128, 3000, 108}, Param{159, 2500, 109},
                      Param{240, 2500, 110}, Param{12, 6000, 111, 'N'}),
    [](const auto& info) {
        return (info.param.type == 'N' ? "numeric" : "width") + std::to_string(info.param.width);
    });

}  // namespace
}  // namespace velmora::tables::cdx::testing
