#!/bin/sh
# Renders the program icon, resources/icons/hicolor/scalable/apps/ostrel32.svg, into the
# freedesktop sizes beside it under resources/icons/hicolor/. The PNGs are kept in the repository, so a build needs no SVG
# renderer; run this after changing the drawing (needs rsvg-convert: apt-get install librsvg2-bin).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
svg="$top/resources/icons/hicolor/scalable/apps/ostrel32.svg"
for size in 16 22 24 32 48 64 128 256; do
    dir="$top/resources/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$dir/ostrel32.png"
done
