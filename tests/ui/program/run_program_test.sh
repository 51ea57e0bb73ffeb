#!/bin/sh
# The whole program under a private X server with a window manager and a notification area:
#   run_program_test.sh VELMORA DBFTOOL SOURCE_DIR MAP_WATCH [MANAGER [SCREENSHOT.png]]
# MANAGER is the window manager, openbox unless named (the tests run under fluxbox and icewm
# too); MAP_WATCH the helper that times a map (map_watch.cpp).
# Each run copies the executable into a folder of its own (the error log lies beside it),
# prepares a working folder with empty song tables made by dbftool, starts the player there and
# drives it with xdotool:
#   1. start: hidden window, icon in the tray, TARVE3.MEM and two 3072-byte index files; a right
#      click opens the menu at the cursor; "&Restore  " shows the window centred with its
#      controls in place (and, when asked, the screenshot is taken); Escape asks the exit
#      question, owned by the window and above it; No keeps the program, Yes ends it with exit
#      code 0 and the tables intact.
#   2. Alt+F4 on the shown window ends the program with exit code 0 without the question.
#   3. Without ARQ.DBF: the "Program Error" box while the window is hidden, the entry in
#      ErrorLog.htm beside the executable, OK ends with exit code 0.
#   4. Without the Bmp folder: the blank exit and minimise buttons still work. "&Exit" while the
#      window is minimised, then "&Restore  ": the question stays above the window and answers a
#      click on No. Twenty rounds of minimise and "&Restore  " each end with the window
#      viewable within 0.3 s of the menu's closing, normal, at its centred place. "&Exit" ends it.
#   5. "&About ..." while the main window is hidden: the About window centred, 580 by 455 with
#      its frame, owned by the main window, and above it once "&Restore  " has shown it; Escape
#      closes it without the exit question. Escape on the main window answered No, then the
#      About window again, closed by a close request through the window manager (Alt+F4).
#   6. The open-library button shows the library window "Canciones Mp3 Seleccionadas", owned by
#      the main window and above it; it resizes by its border; Enter in its view shows the edit
#      window, owned by the library window and above both, where Escape cancels; a close
#      request through the window manager (Alt+F4) closes it without the exit question, and so
#      does the close button of its frame under openbox, which always draws one; Play then plays
#      the library's song.
#   7. Import into empty tables: "Files Import" in the library window opens the file dialog in
#      the documents folder, owned by the library window and above the main window; two songs typed by name into its name box are accepted;
#      "Exit Process" closes the window without the exit question; Play plays the first of them
#      in full-path order. After "&Exit" ARQ.DBF holds their full paths and SINGLE.DBF their
#      names, the second chosen first, and both index files agree with their tables.
#   8. Started again on those tables: "Delete Files", whose question is owned by the library
#      window and above the main window, answered Yes, and Escape in the library window; after "&Exit" both tables are empty and both index files agree with them.
# Fails when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
source_dir=$3
map_watch=$4
window_manager=${5:-openbox}
screenshot=${6:-}
cdxtool="${dbftool%/*}/../cdxtool/cdxtool"  # built beside dbftool

. "${0%/*}/../display_session.sh"
need_tools Xvfb trayer "$window_manager" xdotool xwininfo xprop import convert
[ -d /proc/self/fd ] || fail "no /proc"
[ -x "$cdxtool" ] || { echo "FAIL: no cdxtool beside dbftool ($cdxtool)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora_program.XXXXXX")
# Each manager's run takes displays of its own, so that the runs can start side by side.
case "$window_manager" in
    openbox) start_display 150 200 wm ;;
    fluxbox) start_display 400 450 wm ;;
    *) start_display 450 500 wm ;;
esac

# --- helpers about the player -------------------------------------------------------------

# prepare NAME [no-arq] [no-bmp]: $bin (executable) and $work (working folder) for one run.
prepare() {
    bin="$scratch/$1/bin"
    work="$scratch/$1/work"
    mkdir -p "$bin" "$work"
    cp "$velmora" "$bin/velmora"
    shift
    want_arq=yes want_bmp=yes
    for opt in "$@"; do
        [ "$opt" = no-arq ] && want_arq=no
        [ "$opt" = no-bmp ] && want_bmp=no
    done
    [ $want_bmp = yes ] && cp -r "$source_dir/Bmp" "$work/Bmp"
    [ $want_arq = yes ] && "$dbftool" create "$work/ARQ.DBF" NOME:C:254 >/dev/null
    "$dbftool" create "$work/SINGLE.DBF" NOME:C:254 >/dev/null
}

# start_player [HOME]: the player in $work, with the arguments in $player_args (none by default); with HOME, that folder is its home, whose documents
# folder (HOME/Documents) is where the file dialog starts.
start_player() {
    (cd "$work" && if [ -n "${1:-}" ]; then
        mkdir -p "$1/Documents" "$1/.config"
        echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' >"$1/.config/user-dirs.dirs"
        export HOME="$1" XDG_CONFIG_HOME="$1/.config"
    fi && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy exec "$bin/velmora" $player_args \
        </dev/null >/dev/null 2>"$scratch/stderr.txt") &
    player=$!
}

player_args=""

# The visible window of the player whose name matches the pattern; empty when there is none.
window_named() {
    xdotool search --all --onlyvisible --pid "$player" --name "$1" 2>/dev/null | head -n 1
}
has_window_named() { [ -n "$(window_named "$1")" ]; }
main_shown() { has_window_named "La Velmora"; }
main_hidden() { ! main_shown; }

# pixel X Y: "R,G,B" of the screen at that point.
pixel() {
    import -window root "$scratch/screen.png" 2>/dev/null
    convert "$scratch/screen.png" -crop "1x1+$1+$2" -depth 8 txt: 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p' | head -n 1
}

# await_exit: rc is the exit code of the player once it has ended (within 15 seconds).
await_exit() {
    wait_until 150 gone || fail "the player did not end"
    wait "$player"
    rc=$?
    player=""
}

# file_size NAME: the size of the working folder's file of that name, in any letter case.
file_size() {
    f=$(find "$work" -maxdepth 1 -iname "$1" | head -n 1)
    [ -n "$f" ] && wc -c <"$f" | tr -d ' '
}
index_files_ready() { [ "$(file_size ARQ.CDX)" = 3072 ] && [ "$(file_size SINGLE.CDX)" = 3072 ]; }

# work_file NAME: the path of the working folder's file of that name, in any letter case.
work_file() { find "$work" -maxdepth 1 -iname "$1" | head -n 1; }

# records TABLE: the table's records, one a line: the NOME field without its trailing blanks,
# led by "*" when the record is marked deleted.
records() {
    dump=$("$dbftool" dump "$(work_file "$1")") || return 1
    printf '%s\n' "$dump" |
        awk -F '\t' '$1 ~ /^[0-9]+$/ { sub(/ +$/, "", $3); print ($2 == "*" ? "*" : "") $3 }'
}

# bags_sound: cdxtool finds both index files sound and in step with their tables.
bags_sound() {
    "$cdxtool" check "$(work_file ARQ.CDX)" "$(work_file ARQ.DBF)" >/dev/null &&
        "$cdxtool" check "$(work_file SINGLE.CDX)" "$(work_file SINGLE.DBF)" >/dev/null
}



# choose first|last: the first or the last item of the open menu, by the keyboard.
choose() {
    if [ "$1" = first ]; then xdotool key Down Return; else xdotool key Up Return; fi
}

# park_pointer: the pointer away from the tray, so that open_menu brings it to the icon anew.
# A right click where the pointer still rested from the last menu was now and then lost under
# Xvfb while the player was busy (a song playing, a marquee pause).
park_pointer() { xdotool mousemove 600 700; }

restore() {
    park_pointer  # a new player's icon stands where the last one's was
    open_menu
    choose first
    wait_until 50 main_shown || fail "\"&Restore  \" did not show the main window"
    wid=$(window_named "La Velmora")
    sleep 0.5
}

# click_control X Y W H: the middle of a control of the shown main window.
click_control() {
    set -- $(geometry "$wid") "$@"
    xdotool mousemove $(($1 + $5 + $7 / 2)) $(($2 + $6 + $8 / 2)) click 1
}

question_shown() { has_window_named "^Attention !!!$"; }
no_question() { ! question_shown; }

# answer yes|no: the key for that answer, pressed in the open box.
answer() {
    box=$(window_named "^Attention !!!$")
    [ -n "$box" ] || fail "no question to answer"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    if [ "$1" = yes ]; then xdotool key Return; else xdotool key Escape; fi
}

# exit_from_menu: "&Exit" from the notification menu, answered Yes; the player ends with code 0.
exit_from_menu() {
    open_menu
    choose last
    wait_until 50 question_shown || fail "\"&Exit\" did not ask the question"
    answer yes
    await_exit
    [ "$rc" = 0 ] || fail "exit code $rc after \"&Exit\""
}

# --- 1. start, menu, restore, Escape ------------------------------------------------------
step "start in a folder with empty song tables"
prepare start
start_player
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 index_files_ready || fail "ARQ.CDX and SINGLE.CDX of 3072 bytes were not made"
[ -n "$(find "$work" -maxdepth 1 -iname TARVE3.MEM)" ] || fail "TARVE3.MEM was not written"
main_hidden || fail "the main window is shown after the start"

step "right click on the icon: the menu at the cursor; \"&Restore  \" shows the window centred"
restore
# laid_out: the window centred, the marquee label and the volume label where they stand.
laid_out() {
    set -- $(geometry "$wid")
    [ "$*" = "263 309 498 149" ] || fail "main window at $*, not centred as 263 309 498 149"
    [ "$(pixel $((263 + 140 + 288)) $((309 + 68 + 9)))" = "59,223,253" ] ||
        fail "the marquee label LbMucaAtual is not at 140, 68"
    [ "$(pixel $((263 + 158 + 18)) $((309 + 116 + 3)))" = "0,0,0" ] ||
        fail "the volume label LabelSli is not at 158, 116"
}
laid_out
if [ -n "$screenshot" ]; then
    import -window "$wid" "$screenshot" || fail "no screenshot"
    echo "  screenshot: $screenshot"
fi

step "Escape asks the exit question; No keeps the program running"
xdotool key Escape
wait_until 50 question_shown || fail "Escape did not ask \"Want to Finish Program ?\""
check_owned "$(window_named "^Attention !!!$")" "$wid" "the exit question"
answer no
wait_until 50 no_question || fail "the question did not close on No"
sleep 0.5
alive || fail "No ended the program"
main_shown || fail "No hid the main window"

step "Escape again, Yes: exit code 0, the tables closed"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool key Escape
wait_until 50 question_shown || fail "the second Escape did not ask the question"
answer yes
await_exit
[ "$rc" = 0 ] || fail "exit code $rc after Yes"
"$dbftool" dump "$work/ARQ.DBF" >/dev/null || fail "ARQ.DBF is damaged after the exit"
"$dbftool" dump "$work/SINGLE.DBF" >/dev/null || fail "SINGLE.DBF is damaged after the exit"
index_files_ready || fail "the index files changed size at the exit"

# --- 2. Alt+F4 ----------------------------------------------------------------------------
step "Alt+F4 on the shown window ends the program without the question"
prepare altf4
start_player
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 index_files_ready || fail "the index files were not made"
restore
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool keydown Alt_L
xdotool key F4
xdotool keyup Alt_L
i=0
while alive && [ $i -lt 100 ]; do
    question_shown && fail "Alt+F4 asked the exit question"
    i=$((i + 1))
    sleep 0.1
done
await_exit
[ "$rc" = 0 ] || fail "exit code $rc after Alt+F4"

step "the window layer's options as arguments change nothing: same start, same layout"
prepare arguments
player_args="-reverse -platform nope -style windows -stylesheet missing.qss"
start_player
player_args=""
wait_until 300 has_tray_icon || fail "no icon in the notification area with arguments"
wait_until 300 index_files_ready || fail "the index files were not made with arguments"
main_hidden || fail "the main window is shown after a start with arguments"
restore
laid_out
exit_from_menu

# --- 3. no ARQ.DBF ------------------------------------------------------------------------
step "a start without ARQ.DBF stops with \"Program Error\" while the window is hidden"
prepare noarq no-arq
start_player
wait_until 300 has_window_named "^Program Error$" || fail "no \"Program Error\" box"
main_hidden || fail "the main window is shown with the error box"
log="$bin/ErrorLog.htm"
[ -f "$log" ] || fail "no ErrorLog.htm beside the executable"
grep -q "^Error DBFCDX/1001  Open error: ARQ.dbf (DOS Error 2)</p><BR>" "$log" ||
    fail "the log lacks the message line"
grep -q "^Called from OPENBASEX(" "$log" || fail "the log lacks the chain line of OPENBASEX"
grep -q "^Called from MAIN(" "$log" || fail "the log lacks the chain line of MAIN"
[ -z "$(find "$work" -maxdepth 1 -iname ErrorLog.htm)" ] || fail "a log in the working folder"
box=$(window_named "^Program Error$")
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
await_exit
[ "$rc" = 0 ] || fail "exit code $rc after OK"

# --- 4. no Bmp folder ---------------------------------------------------------------------
step "without the Bmp folder the blank buttons still run their actions"
prepare nobmp no-bmp
start_player
wait_until 300 has_tray_icon || fail "no icon in the notification area without Player.ico"
wait_until 300 index_files_ready || fail "the index files were not made"
restore
click_control 442 16 28 14  # Button_D09, exit
wait_until 50 question_shown || fail "the blank exit button did not ask the question"
answer no
wait_until 50 no_question || fail "the question did not close on No"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
click_control 412 16 28 14  # Button_D10, minimise
wait_until 50 main_hidden || fail "the blank minimise button did not hide the window"
alive || fail "minimising ended the program"

step "\"&Exit\" while minimised, then \"&Restore  \": the question stays on top and takes a click"
open_menu
choose last
wait_until 50 question_shown || fail "\"&Exit\" did not ask the question"
restore
box=$(window_named "^Attention !!!$")
[ -n "$box" ] || fail "\"&Restore  \" closed the exit question"
check_owned "$box" "$wid" "the exit question after \"&Restore  \""
set -- $(geometry "$box")
xdotool mousemove $(($1 + $3 - 50)) $(($2 + $4 - 25)) click 1  # "&No", the right-hand button
wait_until 50 no_question || fail "a click on No did not answer the question above the window"
alive || fail "No ended the program"

step "twenty rounds of minimise and \"&Restore  \": each viewable within 0.3 s, normal, centred"
# restore_timed: "&Restore  " from the menu; $shown_after is the time in milliseconds from the
# menu's closing, when the player takes the command, until the window is viewable.
restore_timed() {
    park_pointer
    open_menu
    xdotool key Down  # "&Restore  "
    "$map_watch" "$wid" 5000 >"$scratch/map_watch.txt" &
    watch=$!
    wait_until 30 grep -q ready "$scratch/map_watch.txt" || fail "map_watch did not start"
    xdotool key Return
    wait "$watch"
    shown_after=$(sed -n 2p "$scratch/map_watch.txt")
}
# restore_round: restore_timed; once more, after minimising again, when the menu closed unseen
# (now and then under load it has gone before the key reaches it, the window shown all the
# same), so that every round is timed.
restore_round() {
    restore_timed
    case "$shown_after" in
        "timeout: no menu closed")
            main_shown || return 0
            echo "  round $round: the menu closed unseen; minimised again and timed anew"
            xdotool windowactivate --sync "$wid" >/dev/null 2>&1
            click_control 412 16 28 14  # Button_D10, minimise
            wait_until 50 main_hidden || fail "round $round: the minimise button did not hide the window"
            restore_timed
            ;;
    esac
}
# placed: mapped, in the normal state, at the centred place.
placed() {
    [ "$(geometry "$wid")" = "263 309 498 149" ] &&
        xwininfo -id "$wid" | grep -q "Map State: IsViewable" &&
        xprop -id "$wid" WM_STATE | grep -q "window state: Normal"
}
round=1 times=""
while [ $round -le 20 ]; do
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1
    click_control 412 16 28 14  # Button_D10, minimise
    wait_until 50 main_hidden || fail "round $round: the minimise button did not hide the window"
    restore_round
    case "$shown_after" in
        timeout*) fail "round $round: $shown_after; $(geometry "$wid"), $(xprop -id "$wid" WM_STATE | tr -s '\n\t' ' ')" ;;
    esac
    [ "$shown_after" -le 300 ] ||
        fail "round $round: the window was viewable $shown_after ms after the menu closed"
    times="$times $shown_after"
    wait_until 50 placed || fail "round $round: after \"&Restore  \" the window is at $(geometry "$wid"), $(xprop -id "$wid" WM_STATE | tr -s '\n\t' ' ')"
    round=$((round + 1))
done
echo "  milliseconds from the menu's closing to the window viewable:$times"
step "\"&Exit\" from the menu, Yes: exit code 0"
exit_from_menu

# --- 5. About -----------------------------------------------------------------------------
step "\"&About ...\" shows the About window centred, 580 by 455 with its frame"
about_shown() { has_window_named "Cancelar"; }
about_gone() { ! about_shown; }
# outer WINDOW: "X Y W H" of the window with the frame the window manager gives it.
outer() {
    set -- $(geometry "$1") $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
    [ $# = 8 ] && echo $(($1 - $5)) $(($2 - $7)) $(($3 + $5 + $6)) $(($4 + $7 + $8))
}
about_placed() { [ "$(outer "$about")" = "222 156 580 455" ]; }
prepare about
start_player
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 index_files_ready || fail "the index files were not made"
open_menu
xdotool key Up Up Return  # the item above "&Exit", past the separator
wait_until 50 about_shown || fail "\"&About ...\" did not show the About window"
about=$(window_named "Cancelar")
wait_until 50 about_placed || fail "About window at $(outer "$about"), not 222 156 580 455"
main_hidden || fail "opening the About window showed the main window"
step "\"&Restore  \" with the About window open: it is owned by the main window and above it"
restore
check_owned "$about" "$wid" "the About window"
step "Escape in the About window closes it without the exit question"
xdotool windowactivate --sync "$about" >/dev/null 2>&1
xdotool key Escape
wait_until 50 about_gone || fail "Escape did not close the About window"
sleep 0.5
no_question || fail "Escape in the About window asked the exit question"
alive || fail "closing the About window ended the program"
step "Escape on the main window answered No, then Alt+F4 closes the About window"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool key Escape
wait_until 50 question_shown || fail "Escape did not ask the exit question"
answer no  # by Escape in the box
wait_until 50 no_question || fail "the question did not close on No"
open_menu
xdotool key Up Up Return
wait_until 50 about_shown || fail "\"&About ...\" did not show the About window again"
about=$(window_named "Cancelar")
check_owned "$about" "$wid" "the About window" "$wid"
xdotool windowactivate --sync "$about" >/dev/null 2>&1
xdotool keydown Alt_L
xdotool key F4
xdotool keyup Alt_L
wait_until 50 about_gone || fail "the close request through the window manager did not close the About window"
no_question || fail "closing the About window asked the exit question"
alive || fail "closing the About window ended the program"
exit_from_menu

# --- 6. library window -------------------------------------------------------------------
step "the open-library button shows the library window; Escape closes it without the question"
library_shown() { has_window_named "^Canciones Mp3 Seleccionadas$"; }
library_gone() { ! library_shown; }
prepare library
song="$source_dir/tests/media/fixtures/cbr.mp3"
echo "$song" | "$dbftool" append "$work/ARQ.DBF" >/dev/null
echo "cbr.mp3" | "$dbftool" append "$work/SINGLE.DBF" >/dev/null
start_player
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 index_files_ready || fail "the index files were not made"
restore
click_control 28 18 28 14  # Button_D07, open library
wait_until 50 library_shown || fail "the open-library button did not show the library window"
library=$(window_named "^Canciones Mp3 Seleccionadas$")
check_owned "$library" "$wid" "the library window"
step "the library window resizes by its border"
sleep 0.5  # the window settles in its frame
xdotool windowsize "$library" 760 520
sized() { set -- $(geometry "$1") "$2"; [ "$3 $4" = "$5" ]; }
wait_until 50 sized "$library" "760 520" ||
    fail "the library window did not keep the size 760 by 520: $(geometry "$library")"
step "Tab to the view, Enter: the edit window; Escape there cancels it and keeps the library"
edit_shown() { has_window_named "^Edit$"; }
edit_gone() { ! edit_shown; }
xdotool windowactivate --sync "$library" >/dev/null 2>&1
sleep 0.5
xdotool key Tab Return  # from the tabs to Browse_1, whose first row is selected
wait_until 50 edit_shown || fail "Enter in the view did not show the edit window"
check_owned "$(window_named "^Edit$")" "$library" "the edit window" "$wid"
xdotool windowactivate --sync "$(window_named "^Edit$")" >/dev/null 2>&1
xdotool key Escape
wait_until 50 edit_gone || fail "Escape did not close the edit window"
sleep 0.5
library_shown || fail "Escape in the edit window closed the library window"
step "a close request through the window manager (Alt+F4) closes the library window"
xdotool windowactivate --sync "$library" >/dev/null 2>&1
xdotool keydown Alt_L
xdotool key F4
xdotool keyup Alt_L
wait_until 50 library_gone || fail "Alt+F4 did not close the library window"
sleep 0.5
no_question || fail "closing the library window asked the exit question"
alive || fail "closing the library window ended the program"
if [ "$window_manager" = openbox ]; then
    step "the close button of its frame closes the library window"
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1
    click_control 28 18 28 14  # Button_D07, open library
    wait_until 50 library_shown || fail "the open-library button did not show the library window"
    library=$(window_named "^Canciones Mp3 Seleccionadas$")
    sleep 0.5  # the window settles in its frame
    # The frame's close button: the right-most one of the title bar that openbox adds.
    set -- $(geometry "$library") \
        $(xprop -id "$library" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
    [ $# = 8 ] || fail "the library window has no frame"
    xdotool mousemove $(($1 + $3 + $6 - 11)) $(($2 - $7 / 2)) click 1
    wait_until 50 library_gone || fail "the frame's close button did not close the library window"
    sleep 0.5
    no_question || fail "closing the library window asked the exit question"
    alive || fail "closing the library window ended the program"
fi
step "Play after the library window: the song plays and the program runs on"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
click_control 187 116 28 14  # Button_D01, play
wait_until 50 open_song "${song%/*}" || fail "Play after the library window played nothing"
alive || fail "Play after the library window ended the program"
[ -z "$(find "$bin" -maxdepth 1 -iname ErrorLog.htm)" ] || fail "an error log after Play"
grep -q "cbr.mp3" "$scratch/stderr.txt" && fail "the song could not be played: $(cat "$scratch/stderr.txt")"
exit_from_menu

# --- 7. import ----------------------------------------------------------------------------
# The player holds its tables shared with nobody, so they are looked into after it has ended.
step "\"Files Import\" from empty tables: the file dialog starts in the documents folder"
# click_in WINDOW X Y W H: the middle of a control at X, Y of the window's client area.
click_in() {
    set -- $(geometry "$1") "$2" "$3" "$4" "$5"
    xdotool mousemove $(($1 + $5 + $7 / 2)) $(($2 + $6 + $8 / 2)) click 1
}
# open_library: the library window from the restored main window, its id in $library.
open_library() {
    click_control 28 18 28 14  # Button_D07, open library
    wait_until 50 library_shown || fail "the open-library button did not show the library window"
    library=$(window_named "^Canciones Mp3 Seleccionadas$")
    sleep 0.5  # the window settles where it is centred
}
dialog_shown() { has_window_named "^Open File\(s\)$"; }
dialog_gone() { ! dialog_shown; }
prepare import
home="$scratch/import/home"
songs="$home/Documents"
mkdir -p "$songs"
cp "$source_dir/tests/media/fixtures/vbr.mp3" "$songs/a.mp3"  # 1.5 s, first in full-path order
cp "$source_dir/tests/media/fixtures/cbr.mp3" "$songs/b.mp3"  # 1.0 s
start_player "$home"
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 index_files_ready || fail "the index files were not made"
park_pointer
restore
open_library
click_in "$library" 88 420 160 28  # btn_read, "Files Import"
wait_until 50 dialog_shown || fail "\"Files Import\" did not show the \"Open File(s)\" dialog"
check_owned "$(window_named "^Open File\(s\)$")" "$library" "the file dialog" "$wid"

step "two songs typed by name into the dialog's name box, accepted; \"Exit Process\""
# Only names: they are found because the dialog shows the documents folder.
xdotool windowactivate --sync "$(window_named "^Open File\(s\)$")" >/dev/null 2>&1
sleep 0.5
xdotool type --delay 20 '"a.mp3" "b.mp3"'
xdotool key Return
wait_until 50 dialog_gone || fail "the file dialog did not take the two songs"
library_shown || fail "the library window closed with the file dialog"
click_in "$library" 447 420 160 28  # btn_sair, "Exit Process"
wait_until 50 library_gone || fail "\"Exit Process\" did not close the library window"
no_question || fail "\"Exit Process\" asked the exit question"
alive || fail "\"Exit Process\" ended the program"

step "Play from the menu plays the first imported song in full-path order"
# The file dialog's look into the folder may still hold a song open a moment after it closed.
no_song() { ! open_song "$songs"; }
wait_until 100 no_song || fail "$(open_song "$songs") is open before Play"
park_pointer
open_menu
xdotool key Down Down Return  # "&Restore  ", "&Play     "
# The first song seen open: a later look may fall between two songs or on the next one.
first_song() { first=$(open_song "$songs"); }
wait_until 50 first_song || fail "Play did not play an imported song"
[ "$first" = a.mp3 ] || fail "Play began with $first, not a.mp3"
grep -qF "$songs/" "$scratch/stderr.txt" && fail "a song could not be played"
[ -z "$(find "$bin" -maxdepth 1 -iname ErrorLog.htm)" ] || fail "an error log after Play"
park_pointer
exit_from_menu

step "the tables hold the full paths and the names, the second chosen first; sound index files"
arq=$(records ARQ.DBF) || fail "dbftool cannot read ARQ.DBF"
[ "$arq" = "$(printf '%s\n' "$songs/b.mp3" "$songs/a.mp3")" ] || fail "ARQ.DBF holds: $arq"
single=$(records SINGLE.DBF) || fail "dbftool cannot read SINGLE.DBF"
[ "$single" = "$(printf '%s\n' b.mp3 a.mp3)" ] || fail "SINGLE.DBF holds: $single"
bags_sound || fail "an index file does not agree with its table after the import"

# --- 8. Delete Files ----------------------------------------------------------------------
step "started again on the imported tables: \"Delete Files\", answered Yes"
erase_question() { has_window_named "^Delete Recors !!!$"; }
erase_question_gone() { ! erase_question; }
touch "$scratch/import/started"
# The index files are rebuilt at the start: both newer than the mark once the start is through.
rebuilt() { [ "$(find "$work" -maxdepth 1 -iname "*.cdx" -newer "$scratch/import/started" |
    wc -l)" = 2 ]; }
start_player "$home"
wait_until 300 has_tray_icon || fail "no icon in the notification area"
wait_until 300 rebuilt || fail "the index files were not rebuilt at the start"
park_pointer
restore
open_library
click_in "$library" 268 420 160 28  # btn_eras, "Delete Files"
wait_until 50 erase_question || fail "\"Delete Files\" did not ask \"Delete Recors !!!\""
check_owned "$(window_named "^Delete Recors !!!$")" "$library" "the emptying question" "$wid"
xdotool windowactivate --sync "$(window_named "^Delete Recors !!!$")" >/dev/null 2>&1
xdotool key Return  # Yes, the default answer
wait_until 50 erase_question_gone || fail "the question did not close on Yes"
step "Escape closes the library window; after \"&Exit\" both tables are empty, index files sound"
xdotool windowactivate --sync "$library" >/dev/null 2>&1
sleep 0.5
xdotool key Escape
wait_until 50 library_gone || fail "Escape did not close the library window"
no_question || fail "Escape in the library window asked the exit question"
alive || fail "closing the library window ended the program"
park_pointer
exit_from_menu
arq=$(records ARQ.DBF) || fail "dbftool cannot read ARQ.DBF"
single=$(records SINGLE.DBF) || fail "dbftool cannot read SINGLE.DBF"
[ -z "$arq$single" ] || fail "records left after \"Delete Files\": $arq $single"
bags_sound || fail "an index file does not agree with its table after \"Delete Files\""

echo "the whole program behaved"
exit 0
