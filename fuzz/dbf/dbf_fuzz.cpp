// Opens arbitrary bytes as a table and works it as the program and the library window do: walks
// every record forward and back reading every column and the deletion mark, with and without
// hiding of deleted records; assigns each column a value of its kind, marks records deleted and
// appends; closes and reopens what it wrote and walks it again; empties it and reopens it once
// more. Any error answers "default" (or, where that is not allowed, unwinds as the error stop
// would); nothing may crash or hang.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/engine_session.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"

namespace {

namespace rt = velmora::rt;
namespace t = velmora::tables;
using velmora::fuzz::guarded;

// A name that makes a valid alias: single letters such as F are reserved.
const std::string& scratchPath() {
    static const std::string path = velmora::fuzz::scratchFolder("dbf") + "/FUZZ.DBF";
    return path;
}

bool open() {
    return t::DBUSEAREA(true, rt::Value(), scratchPath());
}

t::IndexHost& host() {
    return *t::currentIndex().host;
}

void readAll() {
    for (t::DBGOTOP(); !t::EOF_(); t::DBSKIP(1)) {
        for (const auto& c : host().columns())
            if (c.isField) (void)t::readField(c.name);
        (void)t::DELETED();
    }
    for (t::DBGOBOTTOM(); !t::BOF(); t::DBSKIP(-1))
        (void)t::DELETED();
}

// A value of the column's kind (a text for kinds that take none, raising the type error).
rt::Value valueFor(char type, long n) {
    switch (type) {
        case 'N':
        case 'F':
            return rt::Value::number(static_cast<double>(n) - 2.5, 5, 1);
        case 'D':
            return rt::Date{2451545 + n};
        case 'L':
            return n % 2 == 0;
        default:
            return "v" + std::to_string(n);
    }
}

void assignAll(long n) {
    for (const auto& c : host().columns())
        if (c.isField) t::assignField(c.name, valueFor(c.type, n));
}

void change() {
    long n = 0;
    for (t::DBGOTOP(); !t::EOF_() && n < 64; t::DBSKIP(1), ++n) {
        if (n % 2 == 0) assignAll(n);
        if (n % 3 == 0) t::DBDELETE();
    }
    for (long i = 0; i < 3; ++i) {
        t::DBAPPEND();
        assignAll(i);
    }
    t::DBGOTO(1);
}

// Runs one step; an error that cannot default ends it as the error stop would end the program.
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::fuzz::installStopAsUnwind();
    FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (bool hide : {false, true}) {
        rt::resetSettings();
        rt::SET(rt::kSetHardCommit, rt::Value(false));
        rt::SET(rt::kSetDeleted, rt::Value(hide));
        guarded([] {
            if (open()) readAll();
        });
    }
    guarded([] {
        if (!open()) return;
        change();
    });
    guarded([] {
        if (!open()) return;
        readAll();
        t::DBZAP();
        t::DBAPPEND();
        assignAll(7);
    });
    guarded([] {
        if (open()) readAll();
    });
    return 0;
}
