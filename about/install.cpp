/*
 * Registers ABOUT_EN, discarding its returned value because commands return nothing.
 */
#include "about/install.h"

#include "about/about_window.h"

namespace velmora::about {

void installAboutCommands(const RegisterCommand& registerCommand) {
    registerCommand("ABOUT_EN", [] { ABOUT_EN(); });
}

}  // namespace velmora::about
