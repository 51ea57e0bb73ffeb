#!/bin/sh
# A second copy of the player started in the working folder of a running one, under a private X
# server with a window manager and a notification area:
#   second_copy_test.sh VELMORA DBFTOOL CDXTOOL SOURCE_DIR
# The first copy plays the library (three short songs, on the silent device). The second, the
# same executable started in the same folder, cannot open the song tables the first holds: it
# stops with "Error DBCMD/2001  Workarea not in use: ORDCREATE" in the "Program Error" box and
# in ErrorLog.htm beside the executable, and ends with exit code 0 after OK. Meanwhile the
# first goes on playing, its index files stay where they are (the same files, not deleted and
# made anew), and after its exit they agree with their tables.
# Exits 77 (skipped) when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
cdxtool=$3
source_dir=$4

. "${0%/*}/../display_session.sh"
. "${0%/*}/../three_songs.sh"
need_tools Xvfb trayer openbox xdotool xwininfo
[ -d /proc/self/fd ] || skip "no /proc"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora_second_copy.XXXXXX")
second=""
trap '[ -n "$second" ] && kill "$second" 2>/dev/null; cleanup' EXIT
start_display 250 300 wm

is_playing() { [ -n "$(playing)" ]; }

# work_file NAME: the working folder's file of that name, in any letter case.
work_file() { find "$work" -maxdepth 1 -iname "$1" | head -n 1; }
# inodes: the index files of the working folder, with their inode numbers, one a line.
inodes() { find "$work" -maxdepth 1 -iname "*.cdx" -printf '%f %i\n' | sort; }

second_box() {
    xdotool search --all --onlyvisible --pid "$second" --name "^Program Error$" 2>/dev/null |
        head -n 1
}
has_second_box() { [ -n "$(second_box)" ]; }

make_library "$velmora" "$dbftool" "$source_dir"

step "the first copy starts and plays the library"
start_on_silent_device
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 tables_open || fail "the index files were not made"
sleep 0.5
open_menu
xdotool key Down Down Return  # "&Restore  ", "&Play     "
wait_until 50 menu_closed || fail "the menu stayed open"
wait_until 50 is_playing || fail "Play did not play a song"
bags_before=$(inodes)

step "a second copy in the same folder stops with the error of the tables held by the first"
first=$player
start_on_silent_device "$scratch/second_stderr.txt"
second=$player
player=$first
wait_until 300 has_second_box || fail "the second copy showed no \"Program Error\" box"
log="$bin/ErrorLog.htm"
[ -f "$log" ] || fail "no ErrorLog.htm beside the executable"
grep -q "^Error DBCMD/2001  Workarea not in use: ORDCREATE</p><BR>" "$log" ||
    fail "the log lacks the message line: $(cat "$log")"
grep -q "^Called from OPENBASEX(" "$log" || fail "the log lacks the chain line of OPENBASEX"
[ "$(inodes)" = "$bags_before" ] ||
    fail "the index files changed under the first copy: $(inodes), before: $bags_before"
alive || fail "the first copy ended"

step "OK ends the second copy with exit code 0; the first goes on playing"
xdotool windowactivate --sync "$(second_box)" >/dev/null 2>&1
xdotool key Return
ended_with 0 "$second" "of the second copy after OK"
second=""
# Playing goes on: every song is heard once more after the second copy has gone.
heard=""
i=0
while [ $i -lt 150 ]; do  # at most 15 seconds
    alive || fail "the first copy ended while playing"
    now=$(playing)
    case " $heard " in
        *" $now "*) ;;
        *) [ -n "$now" ] && heard="$heard $now" ;;
    esac
    [ "$(echo $heard | wc -w)" = 3 ] && break
    i=$((i + 1))
    sleep 0.1
done
[ "$(echo $heard | wc -w)" = 3 ] || fail "after the second copy only these played:$heard"
[ "$(inodes)" = "$bags_before" ] || fail "the index files changed: $(inodes)"

step "\"&Exit\" in the first copy, Yes: exit code 0, index files that agree with their tables"
exit_by_menu
"$cdxtool" check "$(work_file ARQ.CDX)" "$(work_file ARQ.DBF)" >/dev/null ||
    fail "ARQ.CDX does not agree with ARQ.DBF"
"$cdxtool" check "$(work_file SINGLE.CDX)" "$(work_file SINGLE.DBF)" >/dev/null ||
    fail "SINGLE.CDX does not agree with SINGLE.DBF"

echo "the second copy stopped and the first kept its files"
exit 0
