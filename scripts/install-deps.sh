#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12: apt packages, then the web
# interface's npm packages. Run as root (or through sudo); packages already present are skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake pkg-config git python3 nodejs npm
  libwebkit2gtk-4.1-dev libgtk-3-dev libsqlite3-dev nlohmann-json3-dev libsodium-dev
  libcurl4-openssl-dev libayatana-appindicator3-dev libbrotli-dev libgtest-dev libgmock-dev libpng-dev woff2
  xvfb xauth webkit2gtk-driver dbus dbus-x11 dunst xclip chromium python3 x11-utils libxtst6
  minisign openssl strace openbox xdotool imagemagick
  python3-gi
  fonts-ukij-uyghur fonts-noto-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from outside Debian's packages on a developer machine.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}"); missing=("${missing[@]/npm/}")
fi
read -r -a missing <<<"${missing[*]}"
if ((${#missing[@]})); then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$here/web"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
