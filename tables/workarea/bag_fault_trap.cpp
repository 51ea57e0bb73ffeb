/*
 * Swaps in a fault handler that throws BagWriteFault with the OS code for fault 1011 and hands
 * every other fault to the replaced handler, which the destructor puts back.
 */
#include "tables/workarea/bag_fault_trap.h"

#include <cerrno>

#include "paths/os_code.h"

namespace velmora::tables {

namespace {
constexpr int kPageWriteFault = 1011;
}

BagFaultTrap::BagFaultTrap() : before_(rt::setFaultHandler(nullptr)) {
    rt::setFaultHandler([outer = before_](int number, const std::string& text) {
        const int err = errno;  // first, before anything can change it
        if (number == kPageWriteFault) throw BagWriteFault{paths::osCodeOf(err)};
        if (outer) outer(number, text);
    });
}

BagFaultTrap::~BagFaultTrap() {
    rt::setFaultHandler(std::move(before_));
}

}  // namespace velmora::tables
