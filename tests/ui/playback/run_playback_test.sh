#!/bin/sh
# Continuous playback in the whole program, under a private X server with a window manager and
# a notification area:
#   run_playback_test.sh VELMORA DBFTOOL SOURCE_DIR
# The working folder's song tables hold three short MP3 songs (the media tests' fixtures),
# appended out of order and lying in one folder. SDL is given an audio driver that does not
# exist, so the player plays on its silent device. "&Play     " from the notification menu
# must play the songs in full-path order and start again at the first after the last; which
# song plays is read from the MP3 file the player holds open (/proc/PID/fd). "&Exit" during
# playback, answered Yes, ends the program with exit code 0.
# Fails when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
source_dir=$3
fixtures="$source_dir/tests/media/fixtures"

. "${0%/*}/../display_session.sh"
. "${0%/*}/playback_session.sh"
start_display 200 250 wm

# --- the library: three songs in one folder, appended out of order --------------------------
cp "$fixtures/vbr.mp3" "$songs/b_second.mp3"    # 1.5 s
cp "$fixtures/mixed.mp3" "$songs/c_third.mp3"   # 1.0 s, changes its format on the way
cp "$fixtures/cbr.mp3" "$songs/a_first.mp3"     # 1.0 s
make_library b_second.mp3 c_third.mp3 a_first.mp3

step "start with three songs in the tables, on the silent device"
start_player
sleep 0.5
[ -z "$(playing)" ] || fail "a song plays before Play"

step "\"&Play     \" from the notification menu"
open_menu
choose_item 2  # "&Restore  ", "&Play     "

step "the songs play in full-path order and start again after the last"
in_order() { [ "$1" = " a_first.mp3 b_second.mp3 c_third.mp3 a_first.mp3 b_second.mp3" ]; }
listen 200 in_order  # at most 20 seconds
echo "  heard:$heard"
in_order "$heard" || fail "songs heard in the order$heard"

step "\"&Exit\" during playback, Yes: exit code 0"
exit_by_menu
"$dbftool" dump "$work/ARQ.DBF" >/dev/null || fail "ARQ.DBF is damaged after the exit"

echo "the library played round"
exit 0
