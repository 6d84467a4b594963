#!/usr/bin/env bash
# Installs what is missing, builds everything and starts Varek Reader.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREK_BUILD_WEB=ON
cmake --build "$here/build" -j"$(nproc)"
exec "$here/build/varek-reader" "$@"
