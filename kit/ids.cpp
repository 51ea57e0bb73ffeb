/*
 * Draws random identifiers in the range, retrying until one is missing from the used set, and
 * records it.
 */
#include "kit/ids.h"

namespace velmora::kit {

IdPool::IdPool() : rng_(std::random_device{}()) {}

int IdPool::draw(int max) {
    std::uniform_int_distribution<int> d(1, max);
    for (;;) {
        const int id = d(rng_);
        if (used_.insert(id).second) return id;
    }
}

}  // namespace velmora::kit
