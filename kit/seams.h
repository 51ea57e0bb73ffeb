// The points where tests stand in for the user and the system: the answers to message boxes,
// the error sound, the end of the process and the notification balloon. Each is a function
// that the kit calls instead of the real one when installed; installing an empty one restores
// the real behaviour.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "paths/source_place.h"

namespace velmora::kit {

enum class BoxIcon { None, Question, Stop, Warning, Information };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct BoxRequest {
    std::string text, title;  // bytes
    std::string details;      // bytes; when not empty, shown on request below the text
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    BoxAnswer defaultAnswer = BoxAnswer::Ok;
    bool onTop = true;
    bool systemModal = false;
    int64_t owner = 0;  // handle of the window that owns the box, 0 for none
};

using BoxAnswerer = std::function<BoxAnswer(const BoxRequest&)>;
void setBoxAnswerer(BoxAnswerer answerer);
const BoxAnswerer& boxAnswerer();

// The system's error sound (the stop-icon sound).
void setBeep(std::function<void()> beep);
void beep();

// Ends the process with the exit code. A test's stand-in records the code and returns.
void setProcessEnd(std::function<void(int)> end);
void endProcess(int code);

// Whether a key (a virtual-key number, 27 Escape) is held down right now: the installed
// reader's answer, else the window system's; none when neither can tell.
using KeyStateReader = std::function<std::optional<bool>(int virtualKey)>;
void setKeyStateReader(KeyStateReader reader);
std::optional<bool> keyDown(int virtualKey);

// A message in the notification area that does not block the program, such as a song that
// cannot be played. Without the notification area it goes to standard error.
void setNotifier(std::function<void(const std::string& title, const std::string& text)> n);
void notify(const std::string& title, const std::string& text);

// A name the program addressed that the kit does not know: a control that its (defined) window
// does not have, or a property or method the kit lacks. The call does nothing; a test installs
// a reporter so that a misspelt name fails it.
void setUnknownNameReporter(std::function<void(const std::string& what)> reporter);
void reportUnknownName(const std::string& what);

// The place in the program's source at which a kit operation was called, handed on for the
// program's chain of active procedures (the player points it at the runtime). Nothing happens
// with it while no reporter is installed.
using CallSiteReporter = void (*)(const SourcePlace& where);
void setCallSiteReporter(CallSiteReporter reporter);
void reportCallSite(const SourcePlace& where);

}  // namespace velmora::kit
