/*
 * Holds one process-wide index layer factory, replaced by setIndexLayerFactory, and builds each
 * table's layer from it.
 */
#include "tables/workarea/index_factory.h"

namespace velmora::tables {

namespace {
IndexLayerFactory& factory() {
    static IndexLayerFactory f;
    return f;
}
}  // namespace

IndexLayerFactory setIndexLayerFactory(IndexLayerFactory f) {
    IndexLayerFactory before = std::move(factory());
    factory() = std::move(f);
    return before;
}

std::unique_ptr<IndexLayer> makeIndexLayer(IndexHost& host) {
    if (factory()) {
        // A factory that returns null also gives the null layer.
        if (std::unique_ptr<IndexLayer> layer = factory()(host)) return layer;
    }
    return std::make_unique<NullIndexLayer>();
}

}  // namespace velmora::tables
