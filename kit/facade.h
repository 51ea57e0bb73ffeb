// The kit operations by the names the program calls them. Each translates to the classes
// beneath (Kit, Window, the controls); the window being defined is the one of the last
// DEFINEWINDOW until ENDWINDOW, and a control's window is that one unless it names another.
// Names of windows, controls, properties and methods are matched without regard to case.
// An unknown window or control makes a call do nothing and read as nothing; all but a window
// that is not defined are reported as well (setUnknownNameReporter, kit/seams.h).
// The last argument of each, `where`, is the place of the call, filled in by the compiler and
// handed to the installed call-site reporter (kit/seams.h); callers leave it out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/definitions.h"
#include "kit/property_value.h"
#include "kit/system/special_folder.h"
#include "kit/windows/boxes.h"
#include "kit/windows/file_dialog.h"
#include "paths/source_place.h"

namespace velmora::kit {

// Definitions. Each returns the handle of what it made, 0 when it made nothing.
int64_t DEFINEWINDOW(const WindowSpec& def, const SourcePlace& where = SourcePlace::current());
void ENDWINDOW(const SourcePlace& where = SourcePlace::current());
// modifiers: 1 Alt, 2 Control, 4 Shift, 8 system key; key: the virtual-key number (27 Escape).
void DEFINEHOTKEY(std::string_view window, int modifiers, int key, Action action,
                  const SourcePlace& where = SourcePlace::current());
void DEFINENOTIFYMENU(std::string_view window = {},
                      const SourcePlace& where = SourcePlace::current());
void DEFINEMENUITEM(const std::string& caption, Action action,
                    const SourcePlace& where = SourcePlace::current());
void DEFINESEPARATOR(const SourcePlace& where = SourcePlace::current());
void ENDMENU(const SourcePlace& where = SourcePlace::current());
int64_t DEFINELABEL(const LabelSpec& def, std::string_view window = {},
                    const SourcePlace& where = SourcePlace::current());
int64_t DEFINEIMAGE(const ImageSpec& def, std::string_view window = {},
                    const SourcePlace& where = SourcePlace::current());
int64_t DEFINEHYPERLINK(const HyperlinkSpec& def, std::string_view window = {},
                        const SourcePlace& where = SourcePlace::current());
int64_t DEFINEIMAGEBUTTON(const ImageButtonSpec& def, std::string_view window = {},
                          const SourcePlace& where = SourcePlace::current());
int64_t DEFINESLIDER(const SliderSpec& def, std::string_view window = {},
                     const SourcePlace& where = SourcePlace::current());
int64_t DEFINEPLAYER(const PlayerSpec& def, std::string_view window = {},
                     const SourcePlace& where = SourcePlace::current());
int64_t DEFINETIMER(const TimerSpec& def, std::string_view window = {},
                    const SourcePlace& where = SourcePlace::current());
// A tab control, then its pages: the controls defined between BEGINTABPAGE and ENDTABPAGE
// stand on that page (tab_control.h).
int64_t BEGINTAB(const TabSpec& def, std::string_view window = {},
                 const SourcePlace& where = SourcePlace::current());
void BEGINTABPAGE(const std::string& caption, const std::string& picture = {},
                  const SourcePlace& where = SourcePlace::current());
void ENDTABPAGE(const SourcePlace& where = SourcePlace::current());
void ENDTAB(const SourcePlace& where = SourcePlace::current());
int64_t DEFINEBROWSE(const BrowseSpec& def, std::string_view window = {},
                     const SourcePlace& where = SourcePlace::current());
int64_t DEFINEOWNERBUTTON(const OwnerButtonSpec& def, std::string_view window = {},
                          const SourcePlace& where = SourcePlace::current());

// Handles.
int64_t GETFORMHANDLE(std::string_view window, const SourcePlace& where = SourcePlace::current());
int64_t GETCONTROLHANDLE(std::string_view control, std::string_view window,
                         const SourcePlace& where = SourcePlace::current());
int64_t GETFORMTOOLTIPHANDLE(std::string_view window,
                             const SourcePlace& where = SourcePlace::current());
// Gives every push button of the program the hand cursor (the handle names one of them).
void SETHANDCURSOR(int64_t buttonHandle, const SourcePlace& where = SourcePlace::current());
// A request sent to a handle; the tooltip's set-title request (1056) is the one the kit knows.
int64_t SENDMESSAGETEXT(int64_t handle, int message, int64_t wparam, const std::string& text,
                        const SourcePlace& where = SourcePlace::current());

// By name. Window methods: "Show", "Hide", "Restore", "MINIMIZE", "Release", "Center",
// "Activate", "SetFocus", "Refresh".
void DOMETHOD(std::string_view window, std::string_view method,
              const SourcePlace& where = SourcePlace::current());
Value DOMETHOD(std::string_view window, std::string_view control, std::string_view method,
               const std::vector<Value>& args = {},
               const SourcePlace& where = SourcePlace::current());
Value GETPROPERTY(std::string_view window, std::string_view control, std::string_view property,
                  const SourcePlace& where = SourcePlace::current());
void SETPROPERTY(std::string_view window, std::string_view control, std::string_view property,
                 const Value& v, const SourcePlace& where = SourcePlace::current());
bool ISWINDOWDEFINED(std::string_view window, const SourcePlace& where = SourcePlace::current());

// Activation and loops.
void ACTIVATEWINDOW(const std::vector<std::string>& windows, bool noWait = false,
                    const SourcePlace& where = SourcePlace::current());
void DOMESSAGELOOP(const SourcePlace& where = SourcePlace::current());
void PROCESSMESSAGES(const SourcePlace& where = SourcePlace::current());
void RELEASEALLWINDOWS(const SourcePlace& where = SourcePlace::current());

// The program's own hooks into the kit. What the release of the main window runs before the
// process ends; and the error stop's part in the kit: timers stopped, hot keys released.
void setReleaseHook(Action hook);
void stopTimersAndHotKeys();

// Whether the user can reach the window through its notification-area icon, watched from now on
// (TrayIcon::watchArea): one line on standard error for the answer at the start, the window
// shown when there is no notification area, one more line when an area appears later.
void watchNotifyArea(std::string_view window);
// True while the window's notification area is known to be missing: a window hidden then could
// not be brought back.
bool notifyAreaMissing(std::string_view window);

}  // namespace velmora::kit
