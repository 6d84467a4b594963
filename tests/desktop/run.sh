#!/usr/bin/env bash
# Desktop end-to-end tests: the real executable under Xvfb (with a session bus), driven through
# WebKitWebDriver. Usage: tests/desktop/run.sh BINARY COUNTSFILE ("<passed> <failed>" is written).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "$1")
counts=$2
mkdir -p "$(dirname "$counts")"
echo "0 1" >"$counts"
# The updater's tests need a build with the test's update host, key and CA; it links against the
# main build, so it costs one small compile and a link (see update_app/prepare.sh).
if [[ test_updates.py == ${VAREK_DESKTOP_TESTS:-test_*.py} ]]; then
  log="$(dirname "$(realpath "$counts")")/update-test-build.log"
  if "$here/update_app/prepare.sh" "$(dirname "$binary")" >"$log" 2>&1; then
    export VAREK_UPDATE_TEST_DIR="$(dirname "$binary")/update-test"
  else
    echo "the updater's test build failed:"; tail -n 20 "$log"
  fi
fi
exec timeout 1800 xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- \
  python3 "$here/run_tests.py" "$binary" "$(realpath "$counts")"
