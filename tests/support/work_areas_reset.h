// Every work area emptied without writing anything, area 1 current and the default driver back:
// the state a test starts the engine from. The program never does this; its areas live as long
// as it runs.
#pragma once

#include "player/runtime/value.h"
#include "player/tables/workarea/commands.h"
#include "player/tables/workarea/work_areas.h"

namespace velmora::tables::testing {

inline void emptyWorkAreas() {
    WorkAreas::instance() = WorkAreas();
    RDDSETDEFAULT(rt::Value("DBFCDX"));
}

}  // namespace velmora::tables::testing
