// The stack of message loops the kit runs: the main loop, which runs until the process ends,
// and the loops that wait for secondary windows to be destroyed. A test may end the innermost
// loop, and teardown ends them all.
#pragma once

#include <vector>

class QEventLoop;

namespace velmora::kit {

class Window;

class LoopStack {
  public:
    // Runs until the process ends, or until the loop is asked to end.
    void runUntilQuit();
    // Runs until every one of windows has had its widget destroyed, or until asked to end.
    void runUntilDestroyed(const std::vector<Window*>& windows);
    void quitInnermost();
    void quitAll();
    int depth() const { return static_cast<int>(frames_.size()); }

  private:
    struct Frame {
        QEventLoop* loop;
        bool quit = false;
    };
    std::vector<Frame*> frames_;
};

}  // namespace velmora::kit
