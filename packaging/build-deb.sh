#!/usr/bin/env bash
# Builds the Debian package: a Release build with Debian's hardening flags and without the
# self-updater (the package manager updates the installed copy), packed by CPack's DEB generator.
# Usage: packaging/build-deb.sh [BUILD_FOLDER [CMAKE_ARGUMENTS...]]; prints the package's path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-deb}
shift || true

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
CFLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" CXXFLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" LDFLAGS="$(flags LDFLAGS)" \
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVAREK_SELF_UPDATE=OFF -DVAREK_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
rm -f "$build"/varek-reader_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/varek-reader_*.deb
