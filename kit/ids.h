// Identifiers that the kit draws for timers, menu items (1 to 65000) and hot keys (1 to
// 49151): random whole numbers that no other control uses.
#pragma once

#include <random>
#include <set>

namespace velmora::kit {

class IdPool {
  public:
    IdPool();
    // A random unused identifier from 1 to max; marks it used.
    int draw(int max);
    void release(int id) { used_.erase(id); }
    bool used(int id) const { return used_.count(id) != 0; }

  private:
    std::mt19937 rng_;
    std::set<int> used_;
};

}  // namespace velmora::kit
