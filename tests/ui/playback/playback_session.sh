# The whole program with a library of songs, for the playback tests of this folder and the
# import test (../import), sourced after display_session.sh. Fails unless the tools and
# /proc are there, and makes the scratch folder ($scratch) that display_session.sh
# removes at the exit.
#   make_library FILE...   ARQ.DBF and SINGLE.DBF in the working folder ($work) holding these
#                          songs of $songs (by file name), appended in the order given; the
#                          program copied to $bin, the button images to $work
#   start_player           the program started in $work on the silent device (SDL is given an
#                          audio driver that does not exist; $player_audio names another);
#                          returns once its icon is in the notification area and the index
#                          files are made
#   choose_item N          the N-th item of the open menu (counting from 1), by the keyboard,
#                          with the mouse moved off the menu and the icon first: left resting
#                          on the icon it would raise the icon's tooltip, which covers the icon
#                          and takes the next right click
#   playing                the file name of the MP3 file the player holds open (/proc/PID/fd),
#                          empty when none: the song that plays
#   is_playing FILE        true while that song plays
#   listen POLLS DONE      polls the song that plays every tenth of a second, at most POLLS
#                          times, adding each song that starts to $heard (" a.mp3 b.mp3 a.mp3"),
#                          until the command DONE succeeds on $heard; false when it never does,
#                          a failure when the player ends
#   now_ms                 the clock in milliseconds
#   work_file NAME         the working folder's file of that name, in any letter case
#   box_of PID NAME        the visible window of that process whose name matches; empty when none
#   ended_with CODE PID WHEN  the process ends within 15 seconds with that exit code
#   exit_by_menu           "&Exit" from the icon's menu answered Yes: the player ends with code 0
#   bags_agree             ARQ.CDX and SINGLE.CDX pass cdxtool's check against their tables
# Uses $velmora, $dbftool, $cdxtool (for bags_agree) and $source_dir of the script.
need_tools Xvfb trayer openbox xdotool xwininfo
[ -d /proc/self/fd ] || fail "no /proc"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora_playback.XXXXXX")
bin="$scratch/bin"
work="$scratch/work"
songs="$scratch/songs"
mkdir -p "$bin" "$work" "$songs"

make_library() {
    cp "$velmora" "$bin/velmora"
    cp -r "$source_dir/Bmp" "$work/Bmp"
    "$dbftool" create "$work/ARQ.DBF" NOME:C:254 >/dev/null || fail "dbftool create ARQ.DBF"
    "$dbftool" create "$work/SINGLE.DBF" NOME:C:254 >/dev/null || fail "dbftool create SINGLE.DBF"
    for song in "$@"; do printf '%s\n' "$songs/$song"; done |
        "$dbftool" append "$work/ARQ.DBF" >/dev/null || fail "dbftool append ARQ.DBF"
    printf '%s\n' "$@" | "$dbftool" append "$work/SINGLE.DBF" >/dev/null ||
        fail "dbftool append SINGLE.DBF"
}

tables_open() {
    [ -n "$(find "$work" -maxdepth 1 -iname ARQ.CDX -size +0)" ] &&
        [ -n "$(find "$work" -maxdepth 1 -iname SINGLE.CDX -size +0)" ]
}

start_player() {
    (cd "$work" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=${player_audio:-no_such_driver} exec "$bin/velmora" \
        </dev/null >/dev/null 2>"$scratch/stderr.txt") &
    player=$!
    wait_until 300 has_tray_icon || fail "no icon in the notification area"
    wait_until 300 tables_open || fail "the index files were not made"
}

choose_item() {
    keys=""
    i=0
    while [ $i -lt "$1" ]; do
        keys="$keys Down"
        i=$((i + 1))
    done
    xdotool mousemove 600 500
    xdotool key $keys Return
    wait_until 50 menu_closed || fail "the menu stayed open"
}

playing() { open_song "$songs" || true; }

is_playing() { [ "$(playing)" = "$1" ]; }

listen() {
    heard=""
    _last=""
    _i=0
    while [ $_i -lt "$1" ]; do
        alive || fail "the player ended while playing"
        _now=$(playing)
        if [ -n "$_now" ] && [ "$_now" != "$_last" ]; then
            heard="$heard $_now"
            _last=$_now
        fi
        "$2" "$heard" && return 0
        _i=$((_i + 1))
        sleep 0.1
    done
    return 1
}

now_ms() { date +%s%3N; }

work_file() { find "$work" -maxdepth 1 -iname "$1" | head -n 1; }

box_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1; }
has_box_of() { [ -n "$(box_of "$1" "$2")" ]; }

ended_with() {
    wait_until 150 eval "! kill -0 $2 2>/dev/null" || fail "process $2 did not end $3"
    wait "$2"
    code=$?
    [ "$code" = "$1" ] || fail "exit code $code $3"
}

exit_by_menu() {
    open_menu
    xdotool key Up Return  # "&Exit", the last item
    wait_until 50 menu_closed || fail "the menu stayed open"
    wait_until 50 has_box_of "$player" "^Attention !!!$" || fail "\"&Exit\" did not ask the question"
    xdotool windowactivate --sync "$(box_of "$player" "^Attention !!!$")" >/dev/null 2>&1
    xdotool key Return
    ended_with 0 "$player" "after \"&Exit\", Yes"
    player=""
}

bags_agree() {
    for table in ARQ SINGLE; do
        "$cdxtool" check "$(work_file $table.CDX)" "$(work_file $table.DBF)" >/dev/null ||
            fail "$table.CDX does not agree with $table.DBF"
    done
}
