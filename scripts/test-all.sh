#!/usr/bin/env bash
# Installs, builds and runs every test layer: C++ units, web checks and units, browser end-to-end,
# desktop end-to-end, a Release build and the Debian package. Ends with one line "N passed, N
# failed" summed over the layers.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
results="$build/test-results"

"$here/scripts/install-deps.sh" || { echo "0 passed, 1 failed"; exit 1; }
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREK_BUILD_WEB=ON -DVAREK_WARNINGS_AS_ERRORS=ON >/dev/null &&
  cmake --build "$build" -j"$(nproc)" || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }
rm -rf "$results"; mkdir -p "$results"

failed_layers=0
# Each layer writes "<passed> <failed>" to $results/<layer>.counts.
run_layer() {
  local name=$1; shift
  echo "=== $name"
  if ! "$@"; then
    failed_layers=$((failed_layers + 1))
    [ -f "$results/$name.counts" ] || echo "0 1" >"$results/$name.counts"
  fi
}

cxx_units() {
  local log="$results/ctest.log"
  (cd "$build" && ctest --output-on-failure -j"$(nproc)") | tee "$log"
  local status=${PIPESTATUS[0]}
  local line total failed
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line"); failed=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
  echo "$((${total:-0} - ${failed:-0})) ${failed:-1}" >"$results/cxx.counts"
  return "$status"
}

web_checks() {
  (cd "$here/web" && npx tsc --noEmit -p tsconfig.json && npx eslint .)
  local status=$?
  [ $status -eq 0 ] && echo "2 0" >"$results/web-checks.counts" || echo "0 1" >"$results/web-checks.counts"
  return $status
}

web_units() {
  (cd "$here/web" && npx vitest run --reporter=default --reporter=json --outputFile="$results/vitest.json")
  local status=$?
  node -e '
    const r = require(process.argv[1]);
    console.log(`${r.numPassedTests} ${r.numFailedTests + (r.numFailedTestSuites || 0)}`);
  ' "$results/vitest.json" >"$results/web-units.counts" 2>/dev/null || echo "0 1" >"$results/web-units.counts"
  return $status
}

browser_e2e() {
  [ -f "$here/web/e2e/run.mjs" ] || { echo "(no browser end-to-end tests yet)"; echo "0 0" >"$results/browser-e2e.counts"; return 0; }
  (cd "$here/web" && node e2e/run.mjs --counts "$results/browser-e2e.counts")
}

desktop_e2e() {
  [ -x "$here/tests/desktop/run.sh" ] || { echo "(no desktop end-to-end tests yet)"; echo "0 0" >"$results/desktop-e2e.counts"; return 0; }
  "$here/tests/desktop/run.sh" "$build/varek-reader" "$results/desktop-e2e.counts"
}

# A Release build as a packager would make it (C++ only: the web build does not depend on it),
# with warnings as errors, so an optimiser's warning is caught here and not by a user.
release_build() {
  cmake -S "$here" -B "$here/build-release" -DCMAKE_BUILD_TYPE=Release -DVAREK_BUILD_WEB=OFF \
    -DVAREK_WARNINGS_AS_ERRORS=ON >/dev/null &&
    cmake --build "$here/build-release" -j"$(nproc)" >"$results/release-build.log" 2>&1
  local status=$?
  [ $status -eq 0 ] && echo "1 0" >"$results/release-build.counts" || { tail -n 40 "$results/release-build.log"; echo "0 1" >"$results/release-build.counts"; }
  return $status
}

# The Debian package, built with the web build above, installed, started and purged again.
package_layer() {
  "$here/tests/package/run.sh" "$results/package.counts" "$here/build-deb"
}

run_layer cxx cxx_units
run_layer web-checks web_checks
run_layer web-units web_units
run_layer browser-e2e browser_e2e
run_layer desktop-e2e desktop_e2e
run_layer release-build release_build
run_layer package package_layer

passed=0; failed=0
for f in "$results"/*.counts; do
  read -r p q <"$f"
  printf '%-14s %s passed, %s failed\n' "$(basename "$f" .counts)" "$p" "$q"
  passed=$((passed + p)); failed=$((failed + q))
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$failed_layers" -eq 0 ]
