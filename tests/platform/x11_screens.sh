#!/usr/bin/env bash
# Runs a test binary on each screen of an X server of two screens (Xvfb), as the program may
# be shown on any screen of a display, and on the first at a device pixel ratio of 1.5.
set -euo pipefail
test_binary="$1"
tmp="$(mktemp -d)"
Xvfb -displayfd 5 -nolisten tcp -screen 0 320x240x24 -screen 1 320x240x24 \
    5>"$tmp/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 600); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
display="$(head -n1 "$tmp/display")"
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
status=0
for screen in 0 1; do
    echo "screen :$display.$screen"
    DISPLAY=":$display.$screen" QT_QPA_PLATFORM=xcb "$test_binary" || status=1
done
echo "screen :$display.0 at 1.5"
DISPLAY=":$display.0" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 "$test_binary" || status=1
exit "$status"
