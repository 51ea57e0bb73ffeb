// Damage found while reading a bag. Thrown by the page and header readers, caught where an
// operation meets the run-time error path and raised there as "Corruption detected".
#pragma once

#include <stdexcept>
#include <string>

namespace velmora::tables::cdx {

class Corrupt : public std::runtime_error {
  public:
    explicit Corrupt(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace velmora::tables::cdx
