// The hand cursor over push buttons: once the program asks for it, every push button of the
// program shows it, the buttons there already and those made later.
#pragma once

#include <vector>

class QPushButton;

namespace velmora::kit {

class Window;

class HandCursor {
  public:
    // Turns it on for every push button of windows, and for the buttons styled from now on.
    void turnOn(const std::vector<Window*>& windows);
    // Gives b the hand cursor when it is on.
    void style(QPushButton* b) const;
    void reset() { on_ = false; }

  private:
    bool on_ = false;
};

}  // namespace velmora::kit
