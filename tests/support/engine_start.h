// The runtime and the table engine as a test starts them: settings, variables, start settings,
// the chain of active procedures and the work areas reset, the field source and the index layer
// installed, the host set; and everything of that put back at the end. No window kit here, so
// the engine's own tests use it as the program's do.
#pragma once

#include "player/runtime/call_stack.h"
#include "player/runtime/error.h"
#include "player/runtime/fields.h"
#include "player/runtime/host.h"
#include "player/runtime/settings.h"
#include "player/runtime/start_settings.h"
#include "player/runtime/variables.h"
#include "player/tables/workarea/commands.h"
#include "player/tables/workarea/index_layer.h"
#include "tests/support/work_areas_reset.h"

namespace velmora::testing {

inline void startEngine(rt::SystemHost* host) {
    rt::resetSettings();
    rt::resetVariables();
    rt::resetStartSettings();
    rt::CallStack::frames().clear();
    tables::testing::emptyWorkAreas();
    tables::installFieldSource();
    tables::installIndexLayer();
    rt::setHost(host);
}

inline void stopEngine() {
    tables::testing::emptyWorkAreas();
    rt::resetVariables();
    rt::setHost(nullptr);
    rt::setErrorHandler(nullptr);
    rt::setFaultHandler(nullptr);
    rt::setFieldSource(nullptr);
    tables::setIndexLayerFactory(nullptr);
    rt::CallStack::frames().clear();
}

}  // namespace velmora::testing
