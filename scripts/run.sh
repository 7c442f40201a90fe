#!/usr/bin/env bash
# Installs what is missing, builds Vornalet and starts it. Without a display the program
# runs under Xvfb for a few seconds with the bundled sample document, reading, and a
# screenshot of its window is saved.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target vornalet
build="${VORNALET_BUILD_DIR:-$root/build}"
exe="$build/app/vornalet"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe"
fi

shot="$build/screenshots/vornalet.png"
seconds="${VORNALET_XVFB_SECONDS:-6}"
echo "No display found: running Vornalet under Xvfb with the sample document for ${seconds} s."
mkdir -p "$(dirname "$shot")"

# A home and working directory of their own, with a settings file that reopens the bundled
# sample and skips the start-info window: the user's own settings are left alone.
demo="$(mktemp -d)"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$demo"' EXIT
mkdir -p "$demo/home/.config"
cat >"$demo/Vornalet.ini" <<EOF
[Files]
PreviousFile=$root/resources/sample.txt
PreviousFilePozic=0
PreviousFileWWord=0
PreviousFileKOD=1251
[Global]
SaveStat=1
SaveINI=1
SaveReestr=0
OpenStartFile=1
[Interfeis]
FormStartInfo=0
EOF

display_num=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display_num" ] || [ -e "/tmp/.X$display_num-lock" ]; do
    display_num=$(( display_num + 1 ))
done
Xvfb ":$display_num" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display_num" ] && break; sleep 0.1; done
export DISPLAY=":$display_num"

(cd "$demo" && HOME="$demo/home" XDG_CONFIG_HOME="$demo/home/.config" \
    VORNALET_REGISTRY="$demo/registry.reg" QT_QPA_PLATFORM=xcb exec "$exe") &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'sample.txt // Vornalet //' |
    head -1)
# Press the start button (73 x 73 at 104,16 of the button panel, which starts 304 pixels
# down the 434-pixel client area) and let the reading run.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_bar=$((HEIGHT - 434))
xdotool mousemove --window "$window" 140 $((menu_bar + 356)) click 1 mousemove 1010 5
sleep "$seconds"
import -window "$window" "$shot"
kill -TERM "$app_pid" 2>/dev/null || true
wait "$app_pid" || true
echo "Screenshot of the window: $shot"
