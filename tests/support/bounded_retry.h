// An error handler's Retry for a test whose retried step should succeed: Retry a few times at
// most, then a test failure, and the step is stopped by an exception out of the handler. A step
// that keeps failing ends its test instead of running until CTest's timeout.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/error.h"

namespace velmora::testing {

struct RetriesUsedUp : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BoundedRetry {
  public:
    explicit BoundedRetry(int limit) : limit_(limit) {}

    // Retry for the first `limit` errors; after them a test failure and RetriesUsedUp.
    rt::ErrorAnswer operator()(const rt::ErrorRecord& e) {
        if (++answered_ <= limit_) return rt::ErrorAnswer::Retry;
        ADD_FAILURE() << "the step still fails after " << limit_ << " retries: " << e.subsystem
                      << "/" << e.subCode << " " << e.description;
        throw RetriesUsedUp(e.description);
    }
    int answered() const { return answered_; }

  private:
    int limit_;
    int answered_ = 0;
};

}  // namespace velmora::testing
