// The index layer a newly opened table gets: the installed factory's, else the null layer.
#pragma once

#include <memory>

#include "tables/workarea/index_layer.h"

namespace velmora::tables {

std::unique_ptr<IndexLayer> makeIndexLayer(IndexHost& host);

}  // namespace velmora::tables
