// A scope in which a bag page that cannot be written does not end the process.
//
// Outside such a scope a page that cannot be written whole is the unrecoverable fault 1011: the
// fault report, exit code 1, no box, no table closed. Inside it the fault unwinds as
// BagWriteFault to the table that set the trap, which gives the bag up (the program builds its
// bags anew at every start) and raises "Write error" naming it, so that the error stop can undo
// an import and show its box. A table sets the trap while an append batch is open and while the
// error stop closes the tables; every other fault number keeps ending the process.
#pragma once

#include "runtime/error.h"

namespace velmora::tables {

struct BagWriteFault {
    int osCode = 0;  // errno of the write that failed, as the program reports it
};

class BagFaultTrap {
  public:
    BagFaultTrap();
    ~BagFaultTrap();
    BagFaultTrap(const BagFaultTrap&) = delete;
    BagFaultTrap& operator=(const BagFaultTrap&) = delete;

  private:
    rt::FaultHandler before_;
};

}  // namespace velmora::tables
