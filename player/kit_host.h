// The runtime's host in the running program: the error stop's boxes ("Program Error", "Error")
// are the kit's stop boxes, stopping the timers and hot keys is the kit's, and closing all tables
// is the work-area close-all. Files, the clock and the end of the process are the system host's.
//
// Before the window kit's application object exists a box goes to standard error, as the
// system host writes it. On a platform without a screen (Qt's "offscreen" and "minimal") nobody
// could answer a box: every box of the kit is then written to standard error and takes its
// default answer, and the file dialog answers as if cancelled, so a run without a display never
// waits for a user who is not there.
#pragma once

#include "runtime/host.h"

namespace velmora::player {

class KitHost : public rt::SystemHost {
  public:
    void showStopBox(const std::string& title, const std::string& text) override;
    void stopTimersAndHotKeys() override;
    void closeAllTables() override;
};

// Installs the kit host as the runtime's host (once; later calls do nothing).
void installKitHost();

// On a platform without a screen, installs the box answerer described above. REQUIRES: the
// QApplication exists. Returns whether it was installed.
bool answerBoxesWithoutScreen();

}  // namespace velmora::player
