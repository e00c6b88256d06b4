#!/usr/bin/env bash
# Shows the main job working without a display: generates a short sample clip
# (ffmpeg's test picture and a tone), renders it through `kalvesta-cli render`
# with the default settings into out/ and prints where the result is.
#
# usage: headless-demo.sh [BUILD_DIR]   (run from the source folder; `make run` does)
set -euo pipefail
build="${1:-build}"
cli="$build/cli/kalvesta-cli"
ffmpeg="$build/lib/kalvesta/ffmpeg"

source_dir="$(mktemp -d)"
trap 'rm -rf "$source_dir"' EXIT
sample="$source_dir/kalvesta-ornek.mp4"
"$ffmpeg" -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc=size=640x360:rate=25:duration=5" \
    -f lavfi -i "sine=frequency=440:duration=5" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$sample"

mkdir -p out
echo
echo "Örnek video işleniyor / rendering a sample clip: $cli render --output out $sample"
"$cli" render --output out "$sample"
echo
echo "Sonuç / result: $(cd out && pwd)/kalvesta-ornek.mp4"
