#!/usr/bin/env bash
# xvfb-shot.sh OUT.png SECONDS PROGRAM [ARGS...]
# Starts PROGRAM on a private Xvfb screen, waits SECONDS, saves a screenshot of the whole
# screen to OUT.png and ends the program with SIGTERM (it saves its settings on the way).
set -euo pipefail
out="$1"; seconds="$2"; shift 2

display_num=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display_num" ] || [ -e "/tmp/.X$display_num-lock" ]; do
    display_num=$(( display_num + 1 ))
done
Xvfb ":$display_num" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display_num" ] && break; sleep 0.1; done

DISPLAY=":$display_num" QT_QPA_PLATFORM=xcb "$@" &
app_pid=$!
sleep "$seconds"
DISPLAY=":$display_num" import -window root "$out"
kill -TERM "$app_pid" 2>/dev/null || true
wait "$app_pid" || true
