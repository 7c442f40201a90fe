#!/usr/bin/env bash
# Installs what is missing and builds the Debian package of Vornalet (program only, no
# tests) into build-package/: vornalet_<version>_<arch>.deb. Install it with
#   sudo apt-get install ./build-package/vornalet_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNALET_PACKAGE_DIR:-$root/build-package}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNALET_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target package
ls "$build"/vornalet_*.deb
