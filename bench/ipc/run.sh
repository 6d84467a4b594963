#!/usr/bin/env bash
# Runs the IPC benchmark against the built executable under Xvfb: bench/ipc/run.sh [BINARY]
# BENCH_MB (default 100) sets the byte size, BENCH_JSON_MB (default 100) the JSON-array size.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../../build/varek-reader}
exec xvfb-run -a dbus-run-session -- python3 "$here/bench_ipc.py" "$binary"
