#!/usr/bin/env bash
# Makes docs/screenshots/picture-shapes.png for the README: a portrait phone-like
# clip rendered by kalvesta-cli at "480p" in each mode of "Görüntü Oranı"
# ("Sığdır", "Bulanık Kenar", "Doldur", "Uzat"), one frame of each, labelled
# and laid out two by two.
#
# usage: picture-shapes.sh [BUILD_DIR]   (run from the source folder; `make screenshots` runs it)
set -euo pipefail
build="${1:-build}"
cli="$build/cli/kalvesta-cli"
tools="$build/lib/kalvesta"
out="docs/screenshots"
[ -x "$cli" ] || { echo "picture-shapes: $cli yok (önce: make build)" >&2; exit 1; }

work="$(mktemp -d /tmp/kalvesta-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
bash scripts/deploy-tools.sh "$XDG_DATA_HOME/Kalvesta" "$tools" >/dev/null
ffmpeg="$tools/ffmpeg"
mkdir -p "$work/in" "$out"

source="$work/in/telefon.mp4"
"$ffmpeg" -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=540x960:rate=25:duration=2" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$source"

font=$(fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null || true)
modes=("Sığdır" "Bulanık Kenar" "Doldur" "Uzat")
frames=()
for mode in 0 1 2 3; do
    mkdir -p "$work/out$mode"
    "$cli" render --output "$work/out$mode" --set cbRenderScale=4 --set "cbAspectMode=$mode" "$source" 2>/dev/null
    frame="$work/mode$mode.png"
    label="drawbox=x=0:y=0:w=iw:h=44:color=black@0.6:t=fill"
    [ -n "$font" ] && label+=",drawtext=fontfile=$font:text='${modes[$mode]}':x=12:y=10:fontsize=26:fontcolor=white"
    "$ffmpeg" -hide_banner -loglevel error -y -ss 1 -i "$work/out$mode/telefon.mp4" -frames:v 1 \
        -vf "$label,pad=iw+8:ih+8:4:4:color=white" "$frame"
    frames+=(-i "$frame")
done
"$ffmpeg" -hide_banner -loglevel error -y "${frames[@]}" \
    -filter_complex "[0][1]hstack[top];[2][3]hstack[bottom];[top][bottom]vstack" "$out/picture-shapes.png"
ls -l "$out/picture-shapes.png"
