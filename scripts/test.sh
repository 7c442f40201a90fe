#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite (unit tests,
# the fuzzers' short runs, the end-to-end journey under Xvfb) through CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"

export QT_QPA_PLATFORM=offscreen

# The fuzz targets are built with clang, AddressSanitizer and UBSan in a tree of their own;
# the main test run below gives each of them a short run.
fuzz_build="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz_build" -G Ninja \
    -DVORNALET_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_build" -j2

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORNALET_FUZZ_DIR="$fuzz_build/fuzz" >/dev/null
cmake --build "$build" -j2
cd "$build"
ctest --output-on-failure -j2 --timeout 900
