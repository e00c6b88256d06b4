#!/usr/bin/env bash
# What `kalvesta-cli probe` costs against the ffprobe runs it used to make:
# the same clips once through `kalvesta-cli probe` (one ffprobe run per file,
# as many at a time as there are cores) and once as the two ffprobe commands
# per file run back to back from the shell, in paired rounds. Prints the
# median of the per-round ratios. Target: at most 0.40.
#
# usage: probe-cli.sh [BUILD_DIR] [FILES] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
files="${2:-20}"
rounds="${3:-5}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
make_clip "$area/clip01.mp4" 160x120 1
sources=("$area/clip01.mp4")
for i in $(seq 2 "$files"); do
    cp "$area/clip01.mp4" "$area/clip$i.mp4"
    sources+=("$area/clip$i.mp4")
done

run_before() {
    for clip in "${sources[@]}"; do
        "$ffprobe" "$clip" -v quiet -show_entries format=duration,size >/dev/null
        "$ffprobe" "$clip" -v quiet -show_streams >/dev/null
    done
}

run_cli() {
    "$cli" probe "${sources[@]}" >/dev/null
}

seconds() {
    local start end
    start="$(date +%s.%N)"
    "$1"
    end="$(date +%s.%N)"
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

run_before # warm the file cache
ratios=()
before_all=()
cli_all=()
for round in $(seq 1 "$rounds"); do
    before="$(seconds run_before)"
    now="$(seconds run_cli)"
    before_all+=("$before")
    cli_all+=("$now")
    ratios+=("$(awk -v a="$now" -v b="$before" 'BEGIN { printf "%.3f\n", a / b }')")
    echo "  round $round: $((2 * files)) ffprobe runs back to back $before s, kalvesta-cli probe $now s"
done
echo "kalvesta-cli probe on $files clips against $((2 * files)) ffprobe runs back to back, $(nproc) cores:"
echo "  median $(median "${before_all[@]}") s against $(median "${cli_all[@]}") s; median ratio $(median "${ratios[@]}") (target <= 0.40)"
