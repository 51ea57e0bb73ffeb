// The library window "Form_1" (APOYOX): a tab control with one table view per song table, the
// name table on page 1 ("Name Songs", Browse_1 over the alias IMAGEX) and the path table on
// page 2 ("Location Songs", Browse_2 over IMAGE), and three buttons below it: "Files Import",
// "Delete Files" and "Exit Process". In the views the user edits (Enter, double-click), appends
// (Alt+A) and deletes (Delete) single records.
//
// While the window is open it holds the song tables in its own layout, the reverse of the
// player's: area 1 SINGLE.DBF under IMAGEX, area 2 ARQ.DBF under IMAGE, each ordered by its tag
// NOME. Every way of leaving the window ("Exit Process", Escape while it is the active window,
// a close request from the system) releases it and then runs OPENBASEX, which hands the tables
// back to the player. Hiding of deleted records, switched on at the first opening, stays on for
// the rest of the run.
#pragma once

#include <functional>
#include <string_view>

#include "library/library_window_names.h"
#include "native/native_args.h"
#include "runtime/value.h"

namespace velmora::library {

// Opens the tables, defines and shows the window and runs its message loop; returns once the
// window is gone. The loop dispatches every window's messages, so the main window, its menu and
// its timer stay live. A table that cannot be opened ends the program through the error stop.
//
// Called again while the window is open (the main window's button closed the tables before it
// called), it opens the tables again in the window's layout, reloads both views and brings the
// window to the front; it defines no second window and returns at once.
void APOYOX();

// How the window calls the native wrappers by name (the player's callNative); the tooltip
// title goes through SENDMESSAGESTRING. Without one the title is sent to the kit directly.
using NativeCall = std::function<rt::Value(std::string_view name, const native::Args& args)>;
void setNativeCall(NativeCall call);

}  // namespace velmora::library
