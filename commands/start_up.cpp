#include "commands/start_up.h"

#include "runtime/error_stop.h"
#include "runtime/host.h"
#include "runtime/out_of_memory.h"
#include "runtime/settings.h"
#include "runtime/start_settings.h"
#include "runtime/value.h"
#include "runtime/variables.h"
#include "tables/memvar/memvar.h"
#include "tables/workarea/commands.h"

namespace velmora::commands {

using rt::Value;

void runStartSequence() {
    rt::selectCharacterSet("EN");
    rt::selectMessageLanguage("EN");
    rt::resetSettings();
    // The table driver: plain names read the current area's fields first; the error stop closes it.
    tables::installFieldSource();
    rt::setCloseAllTablesHook([] { tables::DBCLOSEALL(); });
    // From here on every run-time error goes to the program's handler, and memory that runs out
    // to the fault report.
    rt::installErrorStop();
    rt::installOutOfMemoryHandler();
}

void mainFirstHalf(rt::ProcScope& main) {
    const rt::StepOf step(main);  // the first half of MAIN is written here
    tables::RDDSETDEFAULT(Value("DBFCDX"));

    // Four-digit years, and the date format that goes with them.
    rt::SETCENTURY(Value("ON"));
    rt::SET(rt::kSetDateFormat, Value(rt::SETCENTURY() ? "dd/mm/yyyy" : "dd/mm/yy"));

    // English for the code page and for the messages.
    rt::selectCharacterSet("EN");
    rt::selectMessageLanguage("EN");

    // Tooltips shown as balloons.
    rt::SETTOOLTIPBALLOON(true);

    // The marquee's variables: the letters shown so far, which text shows, the text shown so far.
    rt::MVPUBLIC("NCTEFEITO");
    rt::assign("NCTEFEITO", Value::integer(0));
    rt::MVPUBLIC("NCT");
    rt::assign("NCT", Value::integer(1));
    rt::MVPUBLIC("CDESCEFEITO");
    rt::assign("CDESCEFEITO", Value(""));

    // The path of the song being played and the name the marquee shows.
    rt::MVPUBLIC({"CFILED", "FICHNEW"});

    // The settings file, written once when it is missing, with the player's title in FICHNEW:
    if (!tables::memvar::FILE("TARVE3.MEM")) {
        rt::assign("FICHNEW", Value(kPlayerTitle));
        // only FICHNEW is stored in it.
        tables::memvar::MVSAVE("TARVE3", "fichNew", true);
    }
    // Read back at every start, adding to the variables there are.
    tables::memvar::MVRESTORE("TARVE3.mem", true);
}

}  // namespace velmora::commands
