#!/usr/bin/env bash
# Renders the application icon's PNGs from web/public/icon.svg (run by hand after editing the SVG;
# the PNGs are committed). Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
public=$(cd "$(dirname "$0")/../web/public" && pwd)
render() { rsvg-convert -w "$1" -h "$1" "$public/icon.svg" -o "$public/$2"; }
mkdir -p "$public/icons"
render 256 icon.png
render 32 icons/32x32.png
render 128 icons/128x128.png
render 256 icons/128x128@2x.png
