// A library source that reads a field's width through the engine's work-area registry instead
// of the table operations' public header.
#include "kit/facade.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/work_areas.h"
