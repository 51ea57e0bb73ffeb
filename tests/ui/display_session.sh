# A private X server with a notification area for the tests under tests/ui, sourced by their
# scripts:
#   . "${0%/*}/../display_session.sh"
#   need_tools TOOL...             fails unless every tool is installed (scripts/deps.sh
#                                  installs them all)
#   start_display FIRST END [wm] [no-tray]
#                                  Xvfb on the first free display from FIRST up to END
#                                  (excluded), DISPLAY exported, trayer as the tray host (none
#                                  with "no-tray") and, with "wm", $window_manager as the window
#                                  manager (openbox unless the script set another); a session
#                                  that does not come up within its wait is stopped and started
#                                  once more, and the test fails naming what did not start
# A test under tests/ui never skips: what it needs is installed, so a missing piece is a fault.
# Each test script takes its own range of displays, so the tests can run side by side.
# At the exit the program under test ($player, when set), the window manager, trayer and Xvfb
# are stopped and the scratch folder ($scratch, when set) is removed. The helpers below the
# start-up are about the program under test, whose process is $player.
xvfb="" tray="" wm="" player="" scratch="" wm_home=""
window_manager=${window_manager:-openbox}
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$tray" ] && kill "$tray" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    [ -n "$scratch" ] && rm -rf "$scratch"
    [ -n "$wm_home" ] && rm -rf "$wm_home"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            fail "$tool is not installed (scripts/deps.sh installs what the tests need)"
    done
}

# wait_until TENTHS COMMAND...: true once COMMAND succeeds, false after TENTHS tenths of a second.
wait_until() {
    limit=$1
    shift
    i=0
    while ! "$@" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -gt "$limit" ] && return 1
        sleep 0.1
    done
    return 0
}

# start_session FIRST END [wm] [no-tray]: one try at the session of start_display; false, with
# what did not start in $not_started, when a piece is not up within its wait.
start_session() {
    n=$1
    display=""
    while [ "$n" -lt "$2" ]; do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            display=":$n"
            break
        fi
        n=$((n + 1))
    done
    [ -n "$display" ] || { not_started="no free X display from :$1 to :$2"; return 1; }

    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    i=0
    while [ ! -e "/tmp/.X11-unix/X$n" ]; do
        i=$((i + 1))
        if ! kill -0 "$xvfb" 2>/dev/null; then
            not_started="Xvfb ended without starting on $display"
            return 1
        elif [ $i -gt 100 ]; then
            not_started="Xvfb did not start on $display within 10 seconds"
            return 1
        fi
        sleep 0.1
    done
    # Two sessions that found the same display free both start an Xvfb there; the one that lost
    # ends, but the socket of the other is there all the same. The lock file names the server
    # that holds the display.
    holder=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)
    if [ "$holder" != "$xvfb" ]; then
        not_started="Xvfb did not start on $display: another server holds it"
        return 1
    fi
    export DISPLAY="$display"

    [ "${3:-}" = wm ] && start_manager
    if [ "${4:-}" != no-tray ]; then
        trayer --edge top --align left --widthtype pixel --width 120 --heighttype pixel \
            --height 32 --SetDockType true --expand false >/dev/null 2>&1 &
        tray=$!
    fi
    sleep 1
    [ -z "$tray" ] || kill -0 "$tray" 2>/dev/null ||
        { not_started="trayer did not start on $display"; return 1; }
    [ -z "$wm" ] || kill -0 "$wm" 2>/dev/null ||
        { not_started="the window manager did not start on $display"; return 1; }
}

# stop_session: the window manager, trayer and Xvfb of a try that failed, stopped.
stop_session() {
    for pid in $wm $tray $xvfb; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    wm="" tray="" xvfb=""
}

start_display() {
    start_session "$@" && return 0
    echo "- $not_started; starting the session once more" >&2
    stop_session
    start_session "$@" && return 0
    fail "$not_started (tried twice)"
}

# start_manager: $window_manager on $DISPLAY, its process in $wm. It gets a home folder of its
# own, since fluxbox writes its first settings there and tests run side by side. Managers with
# a notification area of their own leave it to trayer.
start_manager() {
    [ -n "$wm_home" ] || wm_home=$(mktemp -d "${TMPDIR:-/tmp}/velmora_wm.XXXXXX")
    case "$window_manager" in
        fluxbox)
            mkdir -p "$wm_home/.fluxbox"
            sed '/toolbar.tools:/d' /etc/X11/fluxbox/init >"$wm_home/.fluxbox/init"
            echo "session.screen0.toolbar.tools: workspacename, iconbar, clock" \
                >>"$wm_home/.fluxbox/init"
            ;;
        icewm)
            mkdir -p "$wm_home/.icewm"
            echo "TaskBarEnableSystemTray=0" >"$wm_home/.icewm/preferences"
            ;;
    esac
    HOME="$wm_home" "$window_manager" >/dev/null 2>&1 &
    wm=$!
}

# --- reports ------------------------------------------------------------------------------

# fail MESSAGE: the message and the program's standard error ($scratch/stderr.txt), exit 1.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "$scratch" ] && [ -f "$scratch/stderr.txt" ]; then
        echo "--- player's standard error:" >&2
        cat "$scratch/stderr.txt" >&2
    fi
    exit 1
}
step() { echo "- $*"; }

# --- the program under test ---------------------------------------------------------------

alive() { kill -0 "$player" 2>/dev/null; }
gone() { ! alive; }

# open_song FOLDER: the name of the MP3 file of that folder the player holds open (read from
# /proc/PID/fd), the song that plays; false when there is none.
# One process reads all the links at once: a readlink per descriptor is slow enough that the old
# song's descriptor can close and the next song's open at a number the loop has passed, so that
# a look would find no song.
open_song() {
    _song=$(find /proc/"$player"/fd -lname "$1/*.mp3" -printf '%l\n' 2>/dev/null | head -n 1)
    [ -n "$_song" ] || return 1
    basename "$_song"
}

# geometry WINDOW: "X Y W H" of the window on the screen; nothing when the window has gone.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print x, y, w, h}'
}

# The tray icon: the player's small visible window inside trayer's strip at the top left.
tray_icon() {
    for w in $(xdotool search --onlyvisible --pid "$player" 2>/dev/null); do
        # A window listed a moment ago (a menu or tooltip closing) may be gone by now.
        set -- $(geometry "$w")
        [ $# -eq 4 ] || continue
        if [ "$2" -lt 32 ] && [ "$3" -le 32 ] && [ "$4" -le 32 ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
has_tray_icon() { [ -n "$(tray_icon)" ]; }

# open_menu: a right click on the icon; the menu opens at the cursor. While a song plays the
# player handles the click at its next look at the song, within about a second.
# A right click that follows the one before within the double-click time (400 ms) reaches the
# icon as a double click of the right button, on which the icon does nothing: the clicks are
# kept at least 600 ms apart.
last_right_click=0
open_menu() {
    # The look for the icon goes through every visible window of the player, each of which may
    # close under it (a menu, a tooltip), and on a loaded machine one look can come up empty
    # while the icon is there: it is looked for again for up to five seconds.
    wait_until 50 has_tray_icon || fail "no icon in the notification area"
    icon=$(tray_icon) || fail "no icon in the notification area"
    set -- $(geometry "$icon")
    menu_x=$(($1 + $3 / 2))
    menu_y=$(($2 + $4 / 2))
    since=$((($(date +%s%N) - last_right_click) / 1000000))
    [ "$since" -ge 600 ] || sleep "$(awk "BEGIN { print (600 - $since) / 1000 }")"
    xdotool mousemove "$menu_x" "$menu_y" click 3
    last_right_click=$(date +%s%N)
    wait_until 50 menu_open || fail "a right click on the icon opened no menu"
}
menu_window() {
    for w in $(xdotool search --onlyvisible --pid "$player" 2>/dev/null); do
        set -- $(geometry "$w")
        [ $# -eq 4 ] || continue
        [ "$1" = "$menu_x" ] && [ "$2" = "$menu_y" ] && { echo "$w"; return 0; }
    done
    return 1
}
menu_open() { [ -n "$(menu_window)" ]; }
menu_closed() { ! menu_open; }

# --- ownership and stacking, as the window manager sees them ----------------------------

# hex WINDOW: the window's id as xprop writes it.
hex() { printf '0x%x' "$1"; }
# owner_of WINDOW: the window that WINDOW is transient for (WM_TRANSIENT_FOR), empty for none.
owner_of() {
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}
owned_by() { [ "$(owner_of "$1")" = "$(hex "$2")" ]; }
# top_level WINDOW: the child of the root window that holds WINDOW: its frame under a
# reparenting window manager, else the window itself.
top_level() {
    w=$(hex "$1")
    while parent=$(xwininfo -id "$w" -children 2>/dev/null |
        sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') && [ -n "$parent" ]; do
        xwininfo -id "$parent" 2>/dev/null | grep -q "(the root window)" && { echo "$w"; return 0; }
        w=$parent
    done
    return 1
}
# stacked_above UPPER LOWER: UPPER lies above LOWER on the screen, as the X server stacks the
# root window's children (xwininfo lists them from the top down). Read from the server, not
# from _NET_CLIENT_LIST_STACKING, which some window managers list top first.
stacked_above() {
    up=$(top_level "$1") && low=$(top_level "$2") && [ "$up" != "$low" ] || return 1
    for w in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        [ "$w" = "$up" ] && return 0
        [ "$w" = "$low" ] && return 1
    done
    return 1
}
# check_owned WINDOW OWNER WHAT [PANEL]: within 5 seconds WINDOW is transient for OWNER and
# stacked above it, and above PANEL (an always-on-top window) too when one is named.
check_owned() {
    wait_until 50 owned_by "$1" "$2" ||
        fail "$3 is not owned by its owner: WM_TRANSIENT_FOR $(owner_of "$1"), not $(hex "$2")"
    wait_until 50 stacked_above "$1" "$2" || fail "$3 is not stacked above its owner"
    [ -z "${4:-}" ] || wait_until 50 stacked_above "$1" "$4" || fail "$3 is not above the panel"
}
