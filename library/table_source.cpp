#include "library/table_source.h"

#include "runtime/value.h"
#include "tables/workarea/commands.h"

namespace velmora::library {

namespace tb = velmora::tables;

namespace {

// Selects `area` for the life of the scope and remembers where its table stood; at the end the
// table goes back to that record (or to its end position) and the area current before is
// selected again.
class OnTable {
  public:
    explicit OnTable(int area) : before_(tb::SELECT()) {
        tb::DBSELECTAREA(rt::Value::integer(area));
        atEnd_ = tb::EOF_();
        record_ = tb::RECNO();
    }
    ~OnTable() {
        tb::DBGOTO(atEnd_ ? 0 : record_);
        tb::DBSELECTAREA(rt::Value::integer(before_));
    }
    OnTable(const OnTable&) = delete;
    OnTable& operator=(const OnTable&) = delete;

  private:
    int before_;
    bool atEnd_ = false;
    long record_ = 0;
};

std::string fieldText(const std::string& field) {
    std::optional<rt::Value> v = tb::readField(field);
    return v && v->isText() ? v->text() : std::string();
}

std::string trimRight(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string trimBoth(std::string s) {
    s = trimRight(std::move(s));
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Goes to the record; false when there is none of that number.
bool standOn(long record) {
    if (record < 1) return false;
    tb::DBGOTO(record);
    return !tb::EOF_();
}

}  // namespace

int AliasSource::area() const {
    return tb::SELECT(alias_);
}

bool AliasSource::isBound() {
    return area() != 0;
}

std::vector<kit::BrowseRow> AliasSource::readRows(const std::string& field) {
    std::vector<kit::BrowseRow> rows;
    const int a = area();
    if (!a) return rows;
    OnTable on(a);
    tb::DBGOTOP();
    while (!tb::EOF_()) {
        rows.push_back({tb::RECNO(), trimRight(fieldText(field))});
        tb::DBSKIP(1);
    }
    return rows;
}

std::optional<std::string> AliasSource::readField(long record, const std::string& field) {
    const int a = area();
    if (!a) return std::nullopt;
    OnTable on(a);
    if (!standOn(record) || !tb::readField(field)) return std::nullopt;
    return trimBoth(fieldText(field));
}

int AliasSource::fieldWidth(const std::string& field) {
    const int a = area();
    if (!a) return 0;
    // Only the area is selected and selected back: the table keeps its place.
    const int before = tb::SELECT();
    tb::DBSELECTAREA(rt::Value::integer(a));
    const size_t width = tb::fieldWidth(field);
    tb::DBSELECTAREA(rt::Value::integer(before));
    return static_cast<int>(width);
}

bool AliasSource::assign(long record, const std::string& field, const std::string& value) {
    const int a = area();
    if (!a) return false;
    OnTable on(a);
    if (!standOn(record)) return false;
    tb::assignField(field, rt::Value(value));
    return true;
}

long AliasSource::append(const std::string& field, const std::string& value) {
    const int a = area();
    if (!a) return 0;
    OnTable on(a);
    if (!tb::DBAPPEND()) return 0;
    tb::assignField(field, rt::Value(value));
    return tb::RECNO();
}

bool AliasSource::markDeleted(long record) {
    const int a = area();
    if (!a) return false;
    OnTable on(a);
    if (!standOn(record)) return false;
    tb::DBDELETE();
    return true;
}

void installTableSources() {
    kit::setBrowseSourceFactory(
        [](const std::string& alias) { return std::make_unique<AliasSource>(alias); });
}

}  // namespace velmora::library
