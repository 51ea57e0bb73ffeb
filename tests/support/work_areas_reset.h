// Every work area emptied without writing anything, area 1 current and the default driver back:
// the state a test starts the engine from. The program never does this; its areas live as long
// as it runs.
#pragma once

#include "runtime/value.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/work_areas.h"

namespace velmora::tables::testing {

inline void emptyWorkAreas() {
    WorkAreas::instance() = WorkAreas();
    RDDSETDEFAULT(rt::Value("DBFCDX"));
}

}  // namespace velmora::tables::testing
