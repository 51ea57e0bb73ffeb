// The seed of a randomized test: VELMORA_SEED when set (to replay a failure), else fixed.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace velmora::tables::cdx::testing {

inline uint32_t testSeed(uint32_t fixed) {
    const char* s = std::getenv("VELMORA_SEED");
    uint32_t seed = s != nullptr ? static_cast<uint32_t>(std::strtoul(s, nullptr, 10)) : fixed;
    std::cout << "seed " << seed << " (replay with VELMORA_SEED=" << seed << ")\n";
    return seed;
}

}  // namespace velmora::tables::cdx::testing
