// The runtime and the table engine as a test starts them: settings, variables, start settings,
// the chain of active procedures and the work areas reset, the field source and the index layer
// installed, the host set; and everything of that put back at the end. No window kit here, so
// the engine's own tests use it as the program's do.
#pragma once

#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/fields.h"
#include "runtime/host.h"
#include "runtime/settings.h"
#include "runtime/start_settings.h"
#include "runtime/variables.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"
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
