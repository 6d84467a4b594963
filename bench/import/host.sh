#!/usr/bin/env bash
# Runs the host import benchmark under Xvfb with a session bus. Usage: bench/import/host.sh [--runs N] [--save]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- python3 "$here/host.py" "$@"
