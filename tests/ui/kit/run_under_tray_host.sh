#!/bin/sh
# Runs a test program on a private X server with a notification area:
#   run_under_tray_host.sh PROGRAM [ARGS...]
# Starts Xvfb on a free display and trayer as the tray host, runs the program with Qt's xcb
# platform, and stops both again. Exits 77 (skipped) when a tool is missing.
for tool in Xvfb trayer xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed" >&2
        exit 77
    fi
done

display=""
n=91
while [ $n -lt 140 ]; do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
    n=$((n + 1))
done
if [ -z "$display" ]; then
    echo "skipped: no free X display" >&2
    exit 77
fi

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
tray=""
cleanup() {
    [ -n "$tray" ] && kill "$tray" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT INT TERM

i=0
while [ ! -e "/tmp/.X11-unix/X${display#:}" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "skipped: Xvfb did not start on $display" >&2
        exit 77
    fi
    sleep 0.1
done

export DISPLAY="$display"
trayer --edge top --align left --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType true --expand false >/dev/null 2>&1 &
tray=$!
sleep 1
if ! kill -0 "$tray" 2>/dev/null; then
    echo "skipped: trayer did not start" >&2
    exit 77
fi

QT_QPA_PLATFORM=xcb "$@"
