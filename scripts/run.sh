#!/usr/bin/env bash
# Installs what is missing, builds Vornalet and starts it. Without a display the program
# runs under Xvfb for a few seconds and a screenshot of its window is saved.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" vornalet
exe="$root/build/app/vornalet"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe"
fi

shot="$root/build/screenshots/vornalet.png"
seconds="${VORNALET_XVFB_SECONDS:-6}"
echo "No display found: running Vornalet under Xvfb for ${seconds} s."
mkdir -p "$(dirname "$shot")"
"$root/scripts/xvfb-shot.sh" "$shot" "$seconds" "$exe"
echo "Screenshot of the window: $shot"
