#!/usr/bin/env bash
# Installs every Debian package that building, testing and taking screenshots need.
# Safe to re-run: packages already present are not touched.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev qt6-translations-l10n
    libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev strace
    clang-14 libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick python3 python3-xlib
    fonts-dejavu-core
    util-linux
    libzip-dev libxml2-dev libpoppler-cpp-dev
    libqt6sql6-sqlite libsqlite3-dev qt6-charts-dev
    desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
