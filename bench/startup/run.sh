#!/usr/bin/env bash
# Start-up benchmark: bench/startup/run.sh [BINARY] [--runs N] [--books N] [--shots DIR] [--out FILE] [--against BINARY] [--memory-seconds S]
# Builds the frame watcher and the floor program, then runs both beside the application under Xvfb
# with a session bus of its own. Prints one JSON report (medians with min and max, in ms).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$here/../../build/varek-reader
if [[ $# -gt 0 && $1 != --* ]]; then binary=$1; shift; fi
binary=$(realpath "$binary")
out=$here/../../build/bench-startup
mkdir -p "$out"
cc -O2 -Wall -o "$out/frame_watch" "$here/frame_watch.c" -lX11 -lXext
cc -O2 -Wall -Wno-deprecated-declarations -o "$out/floor" "$here/floor.c" \
  $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
exec xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- \
  python3 "$here/bench_startup.py" "$out/frame_watch" "$out/floor" "$binary" "$@"
