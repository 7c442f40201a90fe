#!/usr/bin/env bash
# Counts the settings files the real program rewrites at start and at exit (atomic renames
# and fsyncs, seen by strace), in a home of its own with an INI file left by an earlier run
# that kept nine recent documents. Run by hand:  bench/store_rewrites.sh [path/to/vornalet]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/app/vornalet}"
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/cwd"
cd "$work/cwd"
printf 'слово %.0s' $(seq 1 2000) > doc.txt
{
    printf '[Global]\nSaveINI=1\nSaveStat=1\nOpenStartFile=1\n[Interfeis]\nFormStartInfo=0\n'
    printf '[Files]\nPreviousFile=%s\nPreviousFilePozic=40\nFileString=4\n' "$work/cwd/doc.txt"
    for n in 1 2 3 4 5 6 7 8 9; do printf 'PreviousFile%s=%s/old%s.txt\n' "$n" "$work" "$n"; done
} > Vornalet.ini

run() {
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
        strace -f -qq -e trace=rename,renameat,renameat2,fsync,fdatasync -o "$work/trace" \
        "$program" &
    local pid=$!
    sleep "${STARTUP_SECONDS:-6}"
    echo "--- SIGTERM sent" >> "$work/trace.mark"
    pkill -TERM -P "$pid" 2>/dev/null || true
    wait "$pid" || true
}
run
# strace writes the received signal into the trace; what comes before it is the start.
awk '
    /--- SIGTERM/ { exiting = 1; next }
    /rename/ && !/= -1/ { if (exiting) er++; else sr++ }
    /fsync|fdatasync/ && !/= -1/ { if (exiting) ef++; else sf++ }
    END { printf "start: %d rewrites (%d fsyncs)\nexit:  %d rewrites (%d fsyncs)\n", sr, sf, er, ef }
' "$work/trace"
