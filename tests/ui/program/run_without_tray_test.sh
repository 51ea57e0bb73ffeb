#!/bin/sh
# The whole program under a private X server with a window manager and no notification area:
#   run_without_tray_test.sh VELMORA DBFTOOL SOURCE_DIR
# The player is started as a user starts it, without QT_QPA_PLATFORM, and driven with xdotool:
#   1. No tray host: the main window is shown, centred and on top, within 3 seconds of the start
#      step, and one line on standard error says there is no notification area. The minimise
#      button iconifies it (to the task bar); activating it from the window list brings it back
#      normal and centred; Escape asks the exit question and Yes ends the player with code 0.
#   2. A tray host started while the player runs: the icon docks, a second line says so, and the
#      minimise button hides the window again; "&Restore  " shows it; "&Exit" ends the player.
#   3. The platform: with a Wayland display (a headless Weston) beside the X one and
#      XDG_SESSION_TYPE=wayland, the player takes xcb; QT_QPA_PLATFORM=offscreen set by the user
#      is kept; on the wayland platform itself the player says once that it cannot place its
#      windows or keep them on top.
# Fails when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
source_dir=$3

. "${0%/*}/../display_session.sh"
need_tools Xvfb trayer openbox xdotool xwininfo xprop wmctrl weston
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora_no_tray.XXXXXX")
weston=""
trap 'if [ -n "$weston" ]; then kill "$weston" 2>/dev/null; fi; cleanup' EXIT
start_display 500 550 wm no-tray

# --- helpers about the player -------------------------------------------------------------

# prepare NAME: $bin (executable) and $work (working folder, empty song tables) for one run.
prepare() {
    bin="$scratch/$1/bin"
    work="$scratch/$1/work"
    mkdir -p "$bin" "$work"
    cp "$velmora" "$bin/velmora"
    cp -r "$source_dir/Bmp" "$work/Bmp"
    "$dbftool" create "$work/ARQ.DBF" NOME:C:254 >/dev/null
    "$dbftool" create "$work/SINGLE.DBF" NOME:C:254 >/dev/null
}

# start_player [VAR=VALUE...]: the player in $work as a user starts it: no platform chosen (the
# test runs set QT_QPA_PLATFORM=offscreen for all), with the variables given.
start_player() {
    (cd "$work" && exec env -u QT_QPA_PLATFORM SDL_AUDIODRIVER=dummy "$@" "$bin/velmora" \
        </dev/null >/dev/null 2>"$scratch/stderr.txt") &
    player=$!
}

window_named() {
    xdotool search --all --onlyvisible --pid "$player" --name "$1" 2>/dev/null | head -n 1
}
has_window_named() { [ -n "$(window_named "$1")" ]; }
main_shown() { has_window_named "La Velmora"; }
main_hidden() { ! main_shown; }

index_files_ready() {
    [ "$(find "$work" -maxdepth 1 -iname "*.cdx" -size 3072c | wc -l)" = 2 ]
}

# said PATTERN: the lines of the player's standard error that match (grep -E), counted.
said() { grep -cE "$1" "$scratch/stderr.txt"; }
says() { [ "$(said "$1")" -gt 0 ]; }

await_exit() {
    wait_until 150 gone || fail "the player did not end"
    wait "$player"
    rc=$?
    player=""
}

question_shown() { has_window_named "^Attention !!!$"; }
answer_yes() {
    box=$(window_named "^Attention !!!$")
    [ -n "$box" ] || fail "no question to answer"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    xdotool key Return
}

# wm_state WINDOW: Normal, Iconic or Withdrawn, as the window manager has set it.
wm_state() {
    s=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p')
    echo "${s:-Withdrawn}"
}
# placed: the main window mapped, in the normal state, at the centred place and on top.
placed() {
    [ "$(geometry "$wid")" = "263 309 498 149" ] &&
        xwininfo -id "$wid" | grep -q "Map State: IsViewable" &&
        [ "$(wm_state "$wid")" = Normal ] &&
        xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}
where() { echo "at $(geometry "$wid"), $(wm_state "$wid"), $(xprop -id "$wid" _NET_WM_STATE)"; }
iconic() { [ "$(wm_state "$wid")" = Iconic ]; }
withdrawn() { [ "$(wm_state "$wid")" = Withdrawn ] && main_hidden; }

# minimize: a click on the minimise button Button_D10 of the shown main window.
minimize() {
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1
    set -- $(geometry "$wid")
    xdotool mousemove $(($1 + 412 + 14)) $(($2 + 16 + 7)) click 1
}

# --- 1. no notification area --------------------------------------------------------------
step "no tray host: the main window is shown centred and on top within 3 s of the start step"
prepare alone
started=$(date +%s%N)
start_player
wait_until 300 index_files_ready || fail "the index files were not made"
ready=$(date +%s%N)
wait_until 30 main_shown || fail "the main window was not shown within 3 s of the start step"
echo "  shown $((($(date +%s%N) - started) / 1000000)) ms after the start," \
    "$((($(date +%s%N) - ready) / 1000000)) ms after the index files"
wid=$(window_named "La Velmora")
wait_until 50 placed || fail "the main window is not placed as on a start with a tray: $(where)"
[ "$(said "no notification area \(xcb platform\)")" = 1 ] ||
    fail "standard error does not say once that there is no notification area"
[ "$(said "^velmora: .*notification area")" = 1 ] || fail "more than one line on the case"

step "the minimise button iconifies the window; the window list brings it back"
minimize
wait_until 50 iconic || fail "the minimise button did not iconify the window: $(where)"
sleep 0.5
iconic || fail "the iconified window did not stay so: $(where)"
alive || fail "minimising ended the player"
wmctrl -l | grep -q "La Velmora" || fail "the minimised window is not in the window list"
wmctrl -ia "$wid"  # what a task bar does: _NET_ACTIVE_WINDOW
wait_until 50 placed || fail "activating the window did not bring it back: $(where)"

step "Escape asks the exit question; Yes ends the player with exit code 0"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool key Escape
wait_until 50 question_shown || fail "Escape did not ask \"Want to Finish Program ?\""
answer_yes
await_exit
[ "$rc" = 0 ] || fail "exit code $rc after Yes"

# --- 2. a notification area that comes later ----------------------------------------------
step "a tray host started later: the icon docks and minimising hides the window again"
prepare later
start_player
wait_until 300 main_shown || fail "the main window was not shown without a tray host"
wid=$(window_named "La Velmora")
wait_until 50 placed || fail "the main window is not placed: $(where)"
trayer --edge top --align left --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType true --expand false >/dev/null 2>&1 &
tray=$!
wait_until 100 has_tray_icon || fail "the icon did not dock in the tray host started later"
wait_until 50 says "a notification area has appeared" ||
    fail "standard error does not say that the notification area appeared"
minimize
wait_until 50 withdrawn || fail "with the tray the minimise button did not hide it: $(where)"
open_menu
xdotool key Down Return  # "&Restore  "
wait_until 50 placed || fail "\"&Restore  \" did not show the window centred: $(where)"
open_menu
xdotool key Up Return  # "&Exit"
wait_until 50 question_shown || fail "\"&Exit\" did not ask the question"
answer_yes
await_exit
[ "$rc" = 0 ] || fail "exit code $rc after \"&Exit\""
kill "$tray" 2>/dev/null
wait "$tray" 2>/dev/null
tray=""

# --- 3. the platform ----------------------------------------------------------------------
step "a Wayland session with an X display: the player takes xcb"
runtime="$scratch/runtime"
mkdir -m 700 "$runtime"
socket="velmora-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" \
    --idle-time=0 >"$scratch/weston.txt" 2>&1 &
weston=$!
wayland_up() { [ -S "$runtime/$socket" ]; }
wait_until 100 wayland_up || { cat "$scratch/weston.txt" >&2; fail "weston did not start"; }
# platform_said NAME: the player's line on the notification area names that platform.
platform_said() { says "notification area \($1 platform"; }
session="XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland"
# start_on PLATFORM [VARIABLE=VALUE...]: the player started in the Wayland session with those
# variables, in a scratch folder of that name; true once it said it runs on PLATFORM.
start_on() {
    _platform=$1
    shift
    prepare "$_platform"
    start_player $session "$@"
    wait_until 300 platform_said "[a-z-]+" || fail "the player did not say which platform it runs on"
    platform_said "$_platform"
}
# stop_player: the player ended by a plain kill.
stop_player() {
    kill "$player"
    wait "$player" 2>/dev/null
    player=""
}
start_on xcb || fail "the player did not take xcb: $(cat "$scratch/stderr.txt")"
says "cannot keep a window above" && fail "the Wayland notice on the xcb platform"
wait_until 50 main_shown || fail "the main window is not shown on the X display"
stop_player

step "QT_QPA_PLATFORM=offscreen set by the user is kept"
start_on offscreen QT_QPA_PLATFORM=offscreen ||
    fail "the user's platform was not kept: $(cat "$scratch/stderr.txt")"
stop_player

step "on the wayland platform the player says once that it cannot place windows or keep them on top"
start_on wayland QT_QPA_PLATFORM=wayland ||
    fail "the player did not run on wayland: $(cat "$scratch/stderr.txt")"
[ "$(said "on the wayland platform .* cannot keep a window above the others")" = 1 ] ||
    fail "the Wayland notice is not there once: $(cat "$scratch/stderr.txt")"
stop_player

echo "the player stayed within reach"
exit 0
