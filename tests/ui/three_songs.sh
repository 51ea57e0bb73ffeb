# A library of three short songs for the whole-program tests under tests/ui, sourced after
# display_session.sh:
#   . "${0%/*}/../three_songs.sh"
#   make_library VELMORA DBFTOOL SOURCE_DIR
#                     $bin (a copy of the executable), $work (Bmp and song tables) and $songs
#                     below $scratch; the tables hold the media tests' cbr, vbr and mixed
#                     fixtures as b_second.mp3 (1.5 s), c_third.mp3 (1.0 s) and a_first.mp3
#                     (1.0 s), appended in that order, out of full-path order
#   start_on_silent_device [STDERR]
#                     the program in $work as $player, with an SDL audio driver that does not
#                     exist, so it plays on its silent device; standard error to STDERR
#                     ($scratch/stderr.txt)
#   playing           the file name of the song $player holds open; empty when none
#   tables_open       both index files of $work exist and are not empty
#   exit_by_menu      "&Exit" from the notification menu answered Yes; fails unless $player
#                     then ends with exit code 0
#   ended_with CODE PID WHEN
#                     fails unless the process ends within 15 seconds with that exit code

make_library() {
    bin="$scratch/bin"
    work="$scratch/work"
    songs="$scratch/songs"
    mkdir -p "$bin" "$work" "$songs"
    cp "$1" "$bin/velmora"
    cp -r "$3/Bmp" "$work/Bmp"
    cp "$3/tests/media/fixtures/vbr.mp3" "$songs/b_second.mp3"
    cp "$3/tests/media/fixtures/mixed.mp3" "$songs/c_third.mp3"  # changes its format on the way
    cp "$3/tests/media/fixtures/cbr.mp3" "$songs/a_first.mp3"
    "$2" create "$work/ARQ.DBF" NOME:C:254 >/dev/null || fail "dbftool create ARQ.DBF"
    "$2" create "$work/SINGLE.DBF" NOME:C:254 >/dev/null || fail "dbftool create SINGLE.DBF"
    printf '%s\n' "$songs/b_second.mp3" "$songs/c_third.mp3" "$songs/a_first.mp3" |
        "$2" append "$work/ARQ.DBF" >/dev/null || fail "dbftool append ARQ.DBF"
    printf '%s\n' b_second.mp3 c_third.mp3 a_first.mp3 |
        "$2" append "$work/SINGLE.DBF" >/dev/null || fail "dbftool append SINGLE.DBF"
}

start_on_silent_device() {
    (cd "$work" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=no_such_driver exec "$bin/velmora" \
        </dev/null >/dev/null 2>"${1:-$scratch/stderr.txt}") &
    player=$!
}

playing() {
    for fd in /proc/"$player"/fd/*; do
        target=$(readlink "$fd" 2>/dev/null) || continue
        case "$target" in
            "$songs"/*.mp3) basename "$target"; return 0 ;;
        esac
    done
    return 0
}

tables_open() {
    [ -n "$(find "$work" -maxdepth 1 -iname ARQ.CDX -size +0)" ] &&
        [ -n "$(find "$work" -maxdepth 1 -iname SINGLE.CDX -size +0)" ]
}

exit_question() {
    xdotool search --all --onlyvisible --pid "$player" --name "^Attention !!!$" 2>/dev/null |
        head -n 1
}
has_exit_question() { [ -n "$(exit_question)" ]; }

exit_by_menu() {
    open_menu
    xdotool key Up Return
    wait_until 50 menu_closed || fail "the menu stayed open"
    wait_until 50 has_exit_question || fail "\"&Exit\" did not ask the question"
    xdotool windowactivate --sync "$(exit_question)" >/dev/null 2>&1
    xdotool key Return
    ended_with 0 "$player" "after Yes"
    player=""
}

# ended_with CODE PID WHEN: the process ends within 15 seconds with that exit code.
ended_with() {
    wait_until 150 eval "! kill -0 $2 2>/dev/null" || fail "process $2 did not end $3"
    wait "$2"
    code=$?
    [ "$code" = "$1" ] || fail "exit code $code $3"
}
