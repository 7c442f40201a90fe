#!/usr/bin/env bash
# Fails when any C++ source differs from what .clang-format makes of it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build')
[ ${#files[@]} -eq 0 ] && exit 0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2>"$log"; then
    grep -E '^[^ ].*(warning|error):' "$log" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /'
    echo "Run: clang-format-14 -i <files>   (style in .clang-format)"
    exit 1
fi
