#!/bin/sh
# A second copy of the player started in the working folder of a running one, under a private X
# server with a window manager and a notification area:
#   run_second_copy_test.sh VELMORA DBFTOOL SOURCE_DIR CDXTOOL
# The first copy plays the library (three short songs, on the silent device). The second, the
# same executable started in the same folder, cannot open the song tables the first holds: it
# stops with "Error DBCMD/2001  Workarea not in use: ORDCREATE" in the "Program Error" box and
# in ErrorLog.htm beside the executable, and ends with exit code 0 after OK. Meanwhile the
# first goes on playing, its index files stay where they are (the same files, not deleted and
# made anew), and after its exit they agree with their tables.
# Fails when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
source_dir=$3
cdxtool=$4
fixtures="$source_dir/tests/media/fixtures"

. "${0%/*}/../display_session.sh"
. "${0%/*}/playback_session.sh"
second=""
trap '[ -n "$second" ] && kill "$second" 2>/dev/null; cleanup' EXIT
start_display 300 350 wm

playing_any() { [ -n "$(playing)" ]; }

# bags: the index files of the working folder with their inode numbers, one a line.
bags() { find "$work" -maxdepth 1 -iname "*.cdx" -printf '%f %i\n' | sort; }

cp "$fixtures/cbr.mp3" "$songs/a_first.mp3"
cp "$fixtures/vbr.mp3" "$songs/b_second.mp3"
cp "$fixtures/mixed.mp3" "$songs/c_third.mp3"
make_library a_first.mp3 b_second.mp3 c_third.mp3

step "the first copy starts and plays the library"
start_player
open_menu
choose_item 2  # "&Restore  ", "&Play     "
wait_until 50 playing_any || fail "Play did not play a song"
bags_before=$(bags)

step "a second copy in the same folder stops with the error of the tables held by the first"
(cd "$work" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=no_such_driver exec "$bin/velmora" \
    </dev/null >/dev/null 2>"$scratch/second_stderr.txt") &
second=$!
wait_until 300 has_box_of "$second" "^Program Error$" ||
    fail "the second copy showed no \"Program Error\" box"
log="$bin/ErrorLog.htm"
[ -f "$log" ] || fail "no ErrorLog.htm beside the executable"
grep -q "^Error DBCMD/2001  Workarea not in use: ORDCREATE</p><BR>" "$log" ||
    fail "the log lacks the message line: $(cat "$log")"
grep -q "^Called from OPENBASEX(" "$log" || fail "the log lacks the chain line of OPENBASEX"
[ "$(bags)" = "$bags_before" ] ||
    fail "the index files changed under the first copy: $(bags), before: $bags_before"
alive || fail "the first copy ended"

step "OK ends the second copy with exit code 0; the first goes on playing"
xdotool windowactivate --sync "$(box_of "$second" "^Program Error$")" >/dev/null 2>&1
xdotool key Return
ended_with 0 "$second" "of the second copy after OK"
second=""
# Every song is heard once more after the second copy has gone.
all_three() {
    case "$1 " in *" a_first.mp3 "*) ;; *) return 1 ;; esac
    case "$1 " in *" b_second.mp3 "*) ;; *) return 1 ;; esac
    case "$1 " in *" c_third.mp3 "*) ;; *) return 1 ;; esac
}
listen 150 all_three || fail "after the second copy only these played:$heard"  # 15 seconds
[ "$(bags)" = "$bags_before" ] || fail "the index files changed: $(bags)"

step "\"&Exit\" in the first copy, Yes: exit code 0, index files that agree with their tables"
exit_by_menu
bags_agree

echo "the second copy stopped and the first kept its files"
exit 0
