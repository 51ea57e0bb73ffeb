#!/bin/sh
# The signals of a logout, a kill and a closed terminal, in the whole program under a private X
# server with a window manager and a notification area:
#   run_signal_test.sh VELMORA DBFTOOL SOURCE_DIR CDXTOOL
# For each of SIGTERM, SIGINT and SIGHUP: a 10 s song plays on SDL's own (dummy) audio driver, so
# that SDL has started as it does with a sound card; the signal ends the player within 2 s with
# exit code 0, as its exit does, and the tables and index files it leaves pass the checkers.
# Fails when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
source_dir=$3
cdxtool=$4

. "${0%/*}/../display_session.sh"
. "${0%/*}/playback_session.sh"
start_display 650 700 wm

cp "${0%/*}/fixtures/long.mp3" "$songs/a_long.mp3"
cp "$source_dir/tests/media/fixtures/cbr.mp3" "$songs/b_short.mp3"
make_library b_short.mp3 a_long.mp3

player_audio=dummy
for signal in TERM INT HUP; do
    step "SIG$signal while a song plays"
    # The index files of the run before go, so that start_player waits for this run's own.
    rm -f "$(work_file ARQ.CDX)" "$(work_file SINGLE.CDX)"
    start_player
    open_menu
    choose_item 2  # "&Restore  ", "&Play     "
    wait_until 50 is_playing a_long.mp3 || fail "the song did not start (now: $(playing))"
    sleep 1.5
    is_playing a_long.mp3 || fail "the song stopped before the signal"
    sent=$(now_ms)
    kill -s "$signal" "$player"
    wait_until 50 gone || fail "SIG$signal did not end the player within 5 s"
    took=$(($(now_ms) - sent))
    wait "$player"
    code=$?
    player=""
    echo "  ended after $took ms with exit code $code"
    [ "$code" = 0 ] || fail "exit code $code after SIG$signal"
    [ "$took" -le 2000 ] || fail "SIG$signal took $took ms to end the player"
    "$dbftool" dump "$work/ARQ.DBF" >/dev/null || fail "ARQ.DBF is damaged after SIG$signal"
    "$dbftool" dump "$work/SINGLE.DBF" >/dev/null || fail "SINGLE.DBF is damaged after SIG$signal"
    bags_agree
done

echo "every signal ended the player as its exit does"
exit 0
