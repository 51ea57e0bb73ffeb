// Opens arbitrary bytes as a table and walks every record forward and back, reading every
// column, with and without hiding of deleted records. Any error answers "default" (or, where
// that is not allowed, unwinds as the error stop would); nothing may crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/runtime/error.h"
#include "player/runtime/settings.h"
#include "player/tables/workarea/commands.h"
#include "player/tables/workarea/index_layer.h"

namespace {

struct Stop {};

const std::string& scratchPath() {
    static std::string path = [] {
        char tmpl[] = "/tmp/velmora-fuzz-dbf-XXXXXX";
        char* d = ::mkdtemp(tmpl);
        if (!d) std::abort();
        return std::string(d) + "/F.DBF";
    }();
    return path;
}

void walk() {
    namespace t = velmora::tables;
    if (!t::DBUSEAREA(true, velmora::rt::Value(), scratchPath())) return;
    t::IndexHost& h = *t::currentIndex().host;
    for (t::DBGOTOP(); !t::EOF_(); t::DBSKIP(1)) {
        for (const auto& c : h.columns())
            if (c.isField) (void)t::readField(c.name);
        (void)t::DELETED();
    }
    for (t::DBGOBOTTOM(); !t::BOF(); t::DBSKIP(-1))
        (void)t::DELETED();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace rt = velmora::rt;
    rt::setErrorHandler([](const rt::ErrorRecord& e) {
        if (e.canDefault) return rt::ErrorAnswer::Default;
        throw Stop();
    });
    FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (bool hide : {false, true}) {
        rt::resetSettings();
        rt::SET(rt::kSetHardCommit, rt::Value(false));
        rt::SET(rt::kSetDeleted, rt::Value(hide));
        try {
            walk();
        } catch (const Stop&) {
        }
        try {
            velmora::tables::DBCLOSEALL();
        } catch (const Stop&) {
        }
    }
    return 0;
}
