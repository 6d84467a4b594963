#!/usr/bin/env bash
# Runs the backup benchmark against the built executable under Xvfb: bench/backup/run.sh [BINARY]
# BENCH_MB (default 300) sets the library's size, BENCH_BOOKS (default 12) the number of books.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../build/varek-reader}")
exec xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- python3 "$here/bench_backup.py" "$binary"
