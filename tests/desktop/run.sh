#!/usr/bin/env bash
# Desktop end-to-end tests: the real executable under Xvfb (with a session bus), driven through
# WebKitWebDriver. Usage: tests/desktop/run.sh BINARY COUNTSFILE ("<passed> <failed>" is written).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "$1")
counts=$2
mkdir -p "$(dirname "$counts")"
echo "0 1" >"$counts"
exec timeout 1800 xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- \
  python3 "$here/run_tests.py" "$binary" "$(realpath "$counts")"
