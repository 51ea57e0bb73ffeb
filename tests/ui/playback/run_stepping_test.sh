#!/bin/sh
# Next during playback in the whole program, under a private X server with a window manager
# and a notification area:
#   run_stepping_test.sh VELMORA DBFTOOL SOURCE_DIR
# Four songs of different lengths in one folder, in full-path order a_long (10 s), b_short
# (1 s), c_medium (5 s), d_long (10 s), played on the silent device. The loop waits for the song
# that a stepping command started, whatever the length of the one it started itself:
# - "&Next     " during a_long starts b_short, and c_medium follows when b_short ends, without a
#   further command;
# - "&Next     " during c_medium starts d_long, which plays to its end (not only for c_medium's
#   5 s), and then the first song follows.
# Which song plays is read from the MP3 file the player holds open (/proc/PID/fd).
# Fails when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
source_dir=$3

. "${0%/*}/../display_session.sh"
. "${0%/*}/playback_session.sh"
start_display 250 300 wm

cp "${0%/*}/fixtures/long.mp3" "$songs/a_long.mp3"
cp "$source_dir/tests/media/fixtures/cbr.mp3" "$songs/b_short.mp3"
cp "${0%/*}/fixtures/medium.mp3" "$songs/c_medium.mp3"
cp "${0%/*}/fixtures/long.mp3" "$songs/d_long.mp3"
make_library d_long.mp3 b_short.mp3 c_medium.mp3 a_long.mp3

# next_during SONG: "&Next     " from the notification menu while SONG plays.
next_during() {
    is_playing "$1" || fail "$1 no longer plays (now: $(playing))"
    open_menu
    choose_item 4  # "&Restore  ", "&Play     ", "&Reverse  ", "&Next     "
}

step "start with four songs in the tables, on the silent device"
start_player

step "\"&Play     \": the 10 s song plays"
open_menu
choose_item 2
wait_until 50 is_playing a_long.mp3 || fail "Play did not start a_long.mp3 (now: $(playing))"

step "\"&Next     \" during it: the 1 s song, then the next one without a command"
next_during a_long.mp3
wait_until 50 is_playing b_short.mp3 || fail "Next did not start b_short.mp3 (now: $(playing))"
# b_short ends after 1 s; the loop looks once a second.
wait_until 60 is_playing c_medium.mp3 ||
    fail "nothing followed b_short.mp3 within 6 s (now: $(playing))"

step "\"&Next     \" during the 5 s song: the 10 s song plays to its end"
next_during c_medium.mp3
wait_until 50 is_playing d_long.mp3 || fail "Next did not start d_long.mp3 (now: $(playing))"
started=$(now_ms)
wait_until 200 is_playing a_long.mp3 || fail "nothing followed d_long.mp3 (now: $(playing))"
held=$(($(now_ms) - started))
echo "  d_long.mp3 held for $held ms"
[ "$held" -ge 9000 ] || fail "d_long.mp3 was cut off after $held ms of its 10 s"
alive || fail "the player ended"

echo "the songs after the stepped ones followed at their ends"
exit 0
