#!/bin/sh
# A large import in the whole program, under a private X server with a window manager and a
# notification area:
#   run_import_test.sh VELMORA DBFTOOL SOURCE_DIR
# The documents folder holds 75 short songs and one more whose full path is longer than the
# tables' NOME (254 bytes). In the library window "Files Import" opens the real file dialog
# there; every file of the folder is chosen in its list (Ctrl+A) and accepted. The import then
# shows one warning box, owned by the library window and kept above it, that names the file left
# out; the 75 songs are imported. After "Exit Process", "&Last     " from the notification menu
# plays the 75th song. After "&Exit" ARQ.DBF holds the 75 full paths and SINGLE.DBF their names,
# in the import's order (the second chosen first, the first chosen last), and both index files
# agree with their tables.
# Fails when a tool is missing. Every wait is bounded.
set -u
velmora=$1
dbftool=$2
source_dir=$3
cdxtool="${dbftool%/*}/../cdxtool/cdxtool"  # built beside dbftool

. "${0%/*}/../display_session.sh"
. "${0%/*}/../playback/playback_session.sh"  # $scratch, $bin, $work, $songs; playing, choose_item
need_tools xprop
[ -x "$cdxtool" ] || { echo "FAIL: no cdxtool beside dbftool ($cdxtool)" >&2; exit 1; }
start_display 350 400 wm

window_named() {
    xdotool search --all --onlyvisible --pid "$player" --name "$1" 2>/dev/null | head -n 1
}
shown() { [ -n "$(window_named "$1")" ]; }
not_shown() { ! shown "$1"; }
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1; }

# click_in WINDOW X Y W H: the middle of a control at X, Y of the window's client area.
click_in() {
    set -- $(geometry "$1") "$2" "$3" "$4" "$5"
    xdotool mousemove $(($1 + $5 + $7 / 2)) $(($2 + $6 + $8 / 2)) click 1
}

# records TABLE: NOME of each record, one a line, without its trailing blanks.
records() {
    dump=$("$dbftool" dump "$(work_file "$1")") || return 1
    printf '%s\n' "$dump" | awk -F '\t' '$1 ~ /^[0-9]+$/ { sub(/ +$/, "", $3); print $3 }'
}

# --- empty song tables; the songs in the documents folder -----------------------------------
cp "$velmora" "$bin/velmora"
cp -r "$source_dir/Bmp" "$work/Bmp"
for table in ARQ SINGLE; do
    "$dbftool" create "$work/$table.DBF" NOME:C:254 >/dev/null || fail "dbftool create $table"
done
# The program's home is the scratch folder, its documents folder $songs.
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config"
mkdir -p "$XDG_CONFIG_HOME"
echo 'XDG_DOCUMENTS_DIR="$HOME/songs"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
i=1
while [ $i -le 75 ]; do
    cp "$source_dir/tests/media/fixtures/cbr.mp3" "$songs/$(printf 'song%03d.mp3' $i)"
    i=$((i + 1))
done
# A name that makes the full path longer than 254 bytes (a name itself may have 255).
long="long_$(printf '%0240d' 0).mp3"
cp "$source_dir/tests/media/fixtures/cbr.mp3" "$songs/$long"
[ $(printf '%s' "$songs/$long" | wc -c) -gt 254 ] || fail "the long path is not longer than 254"

step "start; the library window from the restored main window"
start_player
open_menu
choose_item 1  # "&Restore  "
wait_until 50 shown "La Velmora" || fail "\"&Restore  \" did not show the main window"
main=$(window_named "La Velmora")
sleep 0.5
click_in "$main" 28 18 28 14  # Button_D07, open library
wait_until 50 shown "^Canciones Mp3 Seleccionadas$" || fail "no library window"
library=$(window_named "^Canciones Mp3 Seleccionadas$")
sleep 0.5

step "\"Files Import\": every file of the documents folder chosen in the dialog's list"
click_in "$library" 88 420 160 28  # btn_read, "Files Import"
wait_until 50 shown "^Open File\(s\)$" || fail "\"Files Import\" did not show the file dialog"
activate "$(window_named "^Open File\(s\)$")"
sleep 2  # the dialog reads its folder
# From the name box back to the list of files, all of them selected, accepted.
xdotool key shift+Tab ctrl+a Return
wait_until 100 not_shown "^Open File\(s\)$" || fail "the file dialog did not take the files"

step "one warning box names the file left out, owned by the library window and above it"
wait_until 100 shown "^Files Import$" || fail "no box for the file left out"
box=$(window_named "^Files Import$")
xprop -id "$box" WM_TRANSIENT_FOR | grep -q "# $(hex "$library")\$" ||
    fail "the box is not owned by the library window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    fail "the box is not kept on top: $(xprop -id "$box" _NET_WM_STATE)"
activate "$box"
xdotool key Return
wait_until 50 not_shown "^Files Import$" || fail "the box did not close on OK"
shown "^Files Import$" && fail "a second box"

step "\"Exit Process\"; \"&Last     \" plays the 75th song"
click_in "$library" 447 420 160 28  # btn_sair, "Exit Process"
wait_until 50 not_shown "^Canciones Mp3 Seleccionadas$" || fail "the library window stayed"
alive || fail "\"Exit Process\" ended the program"
open_menu
choose_item 5  # "&Restore  ", "&Play     ", "&Reverse  ", "&Next     ", "&Last     "
wait_until 50 is_playing song075.mp3 || fail "\"&Last     \" played $(playing), not song075.mp3"
grep -qF "$songs/" "$scratch/stderr.txt" && fail "a song could not be played"

step "\"&Exit\", Yes; the tables hold the 75 songs in the import's order"
exit_by_menu
expected_names=$(i=2; while [ $i -le 75 ]; do printf 'song%03d.mp3\n' $i; i=$((i + 1)); done
    echo song001.mp3)
single=$(records SINGLE.DBF) || fail "dbftool cannot read SINGLE.DBF"
[ "$single" = "$expected_names" ] || fail "SINGLE.DBF holds: $single"
arq=$(records ARQ.DBF) || fail "dbftool cannot read ARQ.DBF"
[ "$arq" = "$(printf '%s\n' "$expected_names" | sed "s|^|$songs/|")" ] ||
    fail "ARQ.DBF holds: $arq"
bags_agree

echo "every song chosen was imported, the one too long named"
exit 0
