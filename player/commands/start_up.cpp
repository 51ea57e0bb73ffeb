#include "player/commands/start_up.h"

#include "player/runtime/error_stop.h"
#include "player/runtime/host.h"
#include "player/runtime/out_of_memory.h"
#include "player/runtime/settings.h"
#include "player/runtime/start_settings.h"
#include "player/runtime/value.h"
#include "player/runtime/variables.h"
#include "player/tables/memvar/memvar.h"
#include "player/tables/workarea/commands.h"

namespace velmora::commands {

using rt::Value;

void runStartSequence() {
    rt::selectCharacterSet("EN");
    rt::selectMessageLanguage("EN");
    rt::resetSettings();
    // The table driver: plain names read the current work area's fields first, and the error
    // stop closes all tables through it.
    tables::installFieldSource();
    rt::setCloseAllTablesHook(tables::DBCLOSEALL);
    // From here on every run-time error goes to the program's handler, and memory that runs out
    // to the fault report.
    rt::installErrorStop();
    rt::installOutOfMemoryHandler();
}

void mainFirstHalf(rt::ProcScope& main) {
    main.setLine(__LINE__);
    tables::RDDSETDEFAULT(Value("DBFCDX"));

    main.setLine(__LINE__);
    rt::SETCENTURY(Value("ON"));
    rt::SET(rt::kSetDateFormat, Value(rt::SETCENTURY() ? "dd/mm/yyyy" : "dd/mm/yy"));

    main.setLine(__LINE__);
    rt::selectCharacterSet("EN");
    rt::selectMessageLanguage("EN");

    main.setLine(__LINE__);
    rt::SETTOOLTIPBALLOON(true);

    main.setLine(__LINE__);
    rt::MVPUBLIC("NCTEFEITO");
    rt::assign("NCTEFEITO", Value::integer(0));
    rt::MVPUBLIC("NCT");
    rt::assign("NCT", Value::integer(1));
    rt::MVPUBLIC("CDESCEFEITO");
    rt::assign("CDESCEFEITO", Value(""));

    main.setLine(__LINE__);
    rt::MVPUBLIC({"CFILED", "FICHNEW"});

    main.setLine(__LINE__);
    if (!tables::memvar::FILE("TARVE3.MEM")) {
        rt::assign("FICHNEW", Value(kPlayerTitle));
        main.setLine(__LINE__);
        tables::memvar::MVSAVE("TARVE3", "fichNew", true);
    }
    main.setLine(__LINE__);
    tables::memvar::MVRESTORE("TARVE3.mem", true);
}

}  // namespace velmora::commands
