/*
 * Keeps each upper-cased name's variables in a map of stacks. An assignment to an absent name
 * pushes an entry tagged with the depth of the innermost Command frame, and reads and assignments
 * touch only the top of the stack. dropLocalsFrom runs as frames pop and strips entries owned at
 * that depth or deeper, which uncovers the entries they hid. readName and readVariable loop until
 * a variable is found or the raised BASE/1003 is not answered with retry.
 */
#include "runtime/variables.h"

#include <map>

#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/fields.h"
#include "runtime/text.h"

namespace velmora::rt {

namespace {

// Owner mark for entries that no frame removes; being negative, it also keeps them out of the
// depth test in dropLocalsFrom.
constexpr long kProgramWide = -1;

struct Entry {
    Value value;
    long owner = kProgramWide;  // depth of the owning Command frame, or kProgramWide
};

// Upper-case name -> its variables in creation order; the last one is the visible one.
// Invariant: no vector is empty (a name without variables is erased).
std::map<std::string, std::vector<Entry>>& store() {
    static std::map<std::string, std::vector<Entry>> s;
    return s;
}

long innermostCommand() {
    const auto& frames = CallStack::frames();
    // Scans from the top of the stack down, so the deepest Command wins; e.g. frames [Command,
    // Proc, Command, Proc] give 2.
    for (size_t i = frames.size(); i-- > 0;)
        if (frames[i].kind == FrameKind::Command) return static_cast<long>(i);
    return kProgramWide;
}

Entry* visible(std::string_view name) {
    auto it = store().find(upperAscii(name));
    return it == store().end() ? nullptr : &it->second.back();
}

// Retry is reported through the out parameter; the nil returned is what the read yields when the
// handler does not ask to retry.
Value raiseNoVariable(std::string_view name, bool& retry) {
    ErrorRecord e = makeError("BASE", kGenNoVariable, 1003);
    e.operation = upperAscii(name);
    e.canRetry = true;
    retry = raiseError(e) == ErrorAnswer::Retry;
    return Value();
}

}  // namespace

void MVPUBLIC(std::string_view name, const SourcePlace& where) {
    rt::noteCallSite(where);
    std::string key = upperAscii(name);
    // Checking the map key is enough, because no stored vector is ever empty.
    if (store().count(key)) return;
    store()[key].push_back(Entry{Value(false), kProgramWide});
}

void MVPUBLIC(std::initializer_list<std::string_view> names, const SourcePlace& where) {
    rt::noteCallSite(where);
    for (auto n : names)
        MVPUBLIC(n);
}

Value readName(std::string_view name, const SourcePlace& where) {
    rt::noteCallSite(where);
    for (;;) {
        // A field of the current work area shadows a variable of the same name; both lookups run
        // again on each retry, so whatever the handler changed is seen.
        if (FieldSource* src = fieldSource())
            if (auto field = src->readField(name)) return *field;
        if (Entry* e = visible(name)) return e->value;
        bool retry = false;
        Value failed = raiseNoVariable(name, retry);
        if (!retry) return failed;
    }
}

Value readVariable(std::string_view name, const SourcePlace& where) {
    rt::noteCallSite(where);
    for (;;) {
        if (Entry* e = visible(name)) return e->value;
        bool retry = false;
        Value failed = raiseNoVariable(name, retry);
        if (!retry) return failed;
    }
}

std::optional<Value> findVariable(std::string_view name) {
    if (Entry* e = visible(name)) return e->value;
    return std::nullopt;
}

bool assignVisible(std::string_view name, Value v) {
    Entry* e = visible(name);
    if (!e) return false;
    e->value = std::move(v);
    return true;
}

void assign(std::string_view name, Value v, const SourcePlace& where) {
    rt::noteCallSite(where);
    // v is copied into assignVisible so it can still be moved into a new local when no variable is
    // visible.
    if (!assignVisible(name, v)) createLocal(name, std::move(v));
}

void createLocal(std::string_view name, Value v) {
    store()[upperAscii(name)].push_back(Entry{std::move(v), innermostCommand()});
}

std::vector<std::pair<std::string, Value>> visibleVariables() {
    std::vector<std::pair<std::string, Value>> out;
    out.reserve(store().size());
    // std::string compares as unsigned bytes, so reverse map order is descending byte order.
    for (auto it = store().rbegin(); it != store().rend(); ++it)
        out.emplace_back(it->first, it->second.back().value);
    return out;
}

void resetVariables() {
    store().clear();
}

void dropLocalsFrom(size_t depth) {
    auto& s = store();
    for (auto it = s.begin(); it != s.end();) {
        auto& entries = it->second;
        std::erase_if(entries, [depth](const Entry& e) {
            // Program-wide entries always survive; e.g. popping depth 2 removes locals owned at 2
            // and 3 but keeps those owned at 1.
            return e.owner != kProgramWide && e.owner >= static_cast<long>(depth);
        });
        // Erasing emptied names keeps back() in visible valid.
        it = entries.empty() ? s.erase(it) : std::next(it);
    }
}

}  // namespace velmora::rt
