#!/usr/bin/env bash
# The package layer: builds the Debian package, checks it with lintian, installs it with apt-get,
# validates the installed desktop entry and AppStream file, runs the installed program under Xvfb
# (test_installed.py), then purges the package and checks that nothing of it is left in /usr.
# Usage: tests/package/run.sh COUNTSFILE [BUILD_FOLDER] ("<passed> <failed>" is written). Runs
# apt-get as root (or through sudo); the package build packs the web build already in web/dist.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
counts=$(realpath -m "$1")
build=${2:-$here/build-deb}
results=$(dirname "$counts")/package
mkdir -p "$results"
echo "0 1" >"$counts"
sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600)

passed=0; failed=0
check() {
  local name=$1; shift
  echo "--- $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; return 1; fi
}
finish() { echo "$passed $failed" >"$counts"; echo "package: $passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit $?; }

web_args=(); [ -f "$here/web/dist/index.html" ] && web_args=(-DVAREK_USE_BUILT_WEB=ON)
package=$("$here/packaging/build-deb.sh" "$build" "${web_args[@]}" 2>"$results/build.log")
check "package build" test -f "$package" || { tail -n 40 "$results/build.log"; finish; }
echo "$package"

check "lintian reports no error" lintian --fail-on error --info "$package"

files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
check "apt-get installs the package" "${apt[@]}" install "$(realpath "$package")"
check "desktop-file-validate" desktop-file-validate /usr/share/applications/org.varek.reader.desktop
check "appstreamcli validate" appstreamcli validate --no-net /usr/share/metainfo/org.varek.reader.metainfo.xml

python_counts="$results/installed.counts"
echo "0 1" >"$python_counts"
timeout 600 xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
  python3 "$here/tests/package/test_installed.py" "$python_counts" "$results/installed-window.png"
read -r p q <"$python_counts"; passed=$((passed + p)); failed=$((failed + q))
check "the program wrote nothing beside itself" test -z "$(find /usr/bin -maxdepth 1 -name '*varek-reader?*')"

check "apt-get purges the package" "${apt[@]}" purge varek-reader
left_over() {
  local left=0 f
  for f in $files; do [ -e "$f" ] && { echo "left in /usr: $f"; left=1; }; done
  [ -e /usr/share/doc/varek-reader ] && { echo "left in /usr: /usr/share/doc/varek-reader"; left=1; }
  return $left
}
check "nothing of the package is left in /usr" left_over
finish
