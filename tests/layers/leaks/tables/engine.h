// A table engine header that reaches up into the window kit and Qt.
#pragma once

#include <QString>

#include "kit/facade.h"
#include "runtime/value.h"
