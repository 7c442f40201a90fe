#!/usr/bin/env bash
# Configures and builds Vornalet into build/ (RelWithDebInfo, Ninja, -j2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNALET_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 "$@"
