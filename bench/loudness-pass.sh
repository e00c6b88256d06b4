#!/usr/bin/env bash
# What "Ses Düzeyi Eşitle" costs: a job with a loudness target against the
# same job without, both through `kalvesta-cli render --jobs 1`, run in pairs,
# one right after the other; and the first pass alone (the measuring line
# `kalvesta-cli command` prints, run from the shell) against the job without
# levelling. Prints the medians and the median of the per-pair ratios.
# The source: 20 seconds of 1080p25 with stereo noise as AAC, rendered at the
# defaults (720p, its sound copied without a target, encoded as AAC with one).
#
# usage: loudness-pass.sh [BUILD_DIR] [SECONDS] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-20}"
rounds="${3:-5}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
mkdir -p "$area/in" "$area/out"

"$ffmpeg" -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
    -f lavfi -i "anoisesrc=duration=$seconds:amplitude=0.3" -ac 2 -c:v libx264 -preset ultrafast \
    -pix_fmt yuv420p -c:a aac -shortest "$area/in/clip.mp4"

measuring="$("$cli" command --output "$area/out" --set "loudness=-16 LUFS" "$area/in/clip.mp4" | head -n 1)"
grep -q "print_format=json" <<<"$measuring" || { echo "no measuring run" >&2; exit 1; }

render() { "$cli" render --jobs 1 --output "$area/out" "$@" "$area/in/clip.mp4" >/dev/null 2>&1; }
run_levelled() { render --set "loudness=-16 LUFS"; }
run_plain() { render; }
run_measuring() { eval "$measuring" >/dev/null 2>&1; }

echo "$seconds s of 1080p25 to 720p at the defaults, $rounds paired runs, $(nproc) cores, medians:"
pairs "levelled job" run_levelled run_plain
pairs "first pass" run_measuring run_plain
