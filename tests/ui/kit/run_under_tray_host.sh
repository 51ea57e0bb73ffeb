#!/bin/sh
# Runs a test program on a private X server with a notification area:
#   run_under_tray_host.sh PROGRAM [ARGS...]
# Starts Xvfb on a free display and trayer as the tray host, runs the program with Qt's xcb
# platform, and stops both again. Fails when a tool is missing.
. "${0%/*}/../display_session.sh"
need_tools Xvfb trayer xdotool
start_display 91 140

QT_QPA_PLATFORM=xcb "$@"
