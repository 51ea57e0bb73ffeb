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
fixtures="$source_dir/tests/media/fixtures"

. "${0%/*}/../display_session.sh"
need_tools Xvfb trayer openbox xdotool xwininfo
[ -d /proc/self/fd ] || skip "no /proc"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora_second_copy.XXXXXX")
second=""
trap '[ -n "$second" ] && kill "$second" 2>/dev/null; cleanup' EXIT
start_display 250 300 wm

# The song the first copy holds open, by its file name; empty when none.
playing() {
    for fd in /proc/"$player"/fd/*; do
        target=$(readlink "$fd" 2>/dev/null) || continue
        case "$target" in
            "$songs"/*.mp3) basename "$target"; return 0 ;;
        esac
    done
    return 0
}
is_playing() { [ -n "$(playing)" ]; }

# work_file NAME: the working folder's file of that name, in any letter case.
work_file() { find "$work" -maxdepth 1 -iname "$1" | head -n 1; }
# inodes: the index files of the working folder, with their inode numbers, one a line.
inodes() { find "$work" -maxdepth 1 -iname "*.cdx" -printf '%f %i\n' | sort; }
tables_open() {
    [ -n "$(find "$work" -maxdepth 1 -iname ARQ.CDX -size +0)" ] &&
        [ -n "$(find "$work" -maxdepth 1 -iname SINGLE.CDX -size +0)" ]
}

second_box() {
    xdotool search --all --onlyvisible --pid "$second" --name "^Program Error$" 2>/dev/null |
        head -n 1
}
has_second_box() { [ -n "$(second_box)" ]; }
second_gone() { ! kill -0 "$second" 2>/dev/null; }

# --- the library: three songs in one folder --------------------------------------------------
bin="$scratch/bin"
work="$scratch/work"
songs="$scratch/songs"
mkdir -p "$bin" "$work" "$songs"
cp "$velmora" "$bin/velmora"
cp -r "$source_dir/Bmp" "$work/Bmp"
cp "$fixtures/cbr.mp3" "$songs/a_first.mp3"     # 1.0 s
cp "$fixtures/vbr.mp3" "$songs/b_second.mp3"    # 1.5 s
cp "$fixtures/mixed.mp3" "$songs/c_third.mp3"   # 1.0 s
"$dbftool" create "$work/ARQ.DBF" NOME:C:254 >/dev/null || fail "dbftool create ARQ.DBF"
"$dbftool" create "$work/SINGLE.DBF" NOME:C:254 >/dev/null || fail "dbftool create SINGLE.DBF"
printf '%s\n' "$songs/a_first.mp3" "$songs/b_second.mp3" "$songs/c_third.mp3" |
    "$dbftool" append "$work/ARQ.DBF" >/dev/null || fail "dbftool append ARQ.DBF"
printf '%s\n' a_first.mp3 b_second.mp3 c_third.mp3 |
    "$dbftool" append "$work/SINGLE.DBF" >/dev/null || fail "dbftool append SINGLE.DBF"

step "the first copy starts and plays the library"
(cd "$work" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=no_such_driver exec "$bin/velmora" \
    </dev/null >/dev/null 2>"$scratch/stderr.txt") &
player=$!
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 tables_open || fail "the index files were not made"
sleep 0.5
open_menu
xdotool key Down Down Return  # "&Restore  ", "&Play     "
wait_until 50 menu_closed || fail "the menu stayed open"
wait_until 50 is_playing || fail "Play did not play a song"
bags_before=$(inodes)

step "a second copy in the same folder stops with the error of the tables held by the first"
(cd "$work" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=no_such_driver exec "$bin/velmora" \
    </dev/null >/dev/null 2>"$scratch/second_stderr.txt") &
second=$!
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
wait_until 150 second_gone || fail "the second copy did not end after OK"
wait "$second"
second_rc=$?
second=""
[ "$second_rc" = 0 ] || fail "the second copy's exit code is $second_rc"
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
open_menu
xdotool key Up Return
wait_until 50 menu_closed || fail "the menu stayed open"
question() {
    xdotool search --all --onlyvisible --pid "$player" --name "^Attention !!!$" 2>/dev/null |
        head -n 1
}
has_question() { [ -n "$(question)" ]; }
wait_until 50 has_question || fail "\"&Exit\" did not ask the question"
xdotool windowactivate --sync "$(question)" >/dev/null 2>&1
xdotool key Return
wait_until 150 gone || fail "the first copy did not end after Yes"
wait "$player"
rc=$?
player=""
[ "$rc" = 0 ] || fail "exit code $rc after Yes"
"$cdxtool" check "$(work_file ARQ.CDX)" "$(work_file ARQ.DBF)" >/dev/null ||
    fail "ARQ.CDX does not agree with ARQ.DBF"
"$cdxtool" check "$(work_file SINGLE.CDX)" "$(work_file SINGLE.DBF)" >/dev/null ||
    fail "SINGLE.CDX does not agree with SINGLE.DBF"

echo "the second copy stopped and the first kept its files"
exit 0
