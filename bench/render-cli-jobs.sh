#!/usr/bin/env bash
# Jobs side by side: a batch of short clips through `kalvesta-cli render
# --jobs 2` against the same batch with `--jobs 1` (the same output names;
# the commands differ only in each job's share of the cores). Short jobs spend much
# of their life starting up and probing, which a second job overlaps. Runs
# both in pairs, one right after the other, and prints the medians and the
# median of the per-pair ratios of wall time. Target: --jobs 2 at most 0.75
# of the wall time of --jobs 1.
#
# usage: render-cli-jobs.sh [BUILD_DIR] [FILES] [SECONDS] [ROUNDS] [JOBS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
files="${2:-20}"
seconds="${3:-1}"
rounds="${4:-5}"
jobs="${5:-2}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
mkdir -p "$area/in" "$area/one" "$area/many"

make_sources "$files" "$seconds"

run_one() { "$cli" render --output "$area/one" --jobs 1 "${sources[@]}" 2>/dev/null; }
run_many() { "$cli" render --output "$area/many" --jobs "$jobs" "${sources[@]}" 2>/dev/null; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }

one_walls=(); one_cpus=(); many_walls=(); many_cpus=(); ratios=()
for round in $(seq 1 "$rounds"); do
    read -r ow oc <<<"$(measure run_one)"
    read -r mw mc <<<"$(measure run_many)"
    one_walls+=("$ow"); one_cpus+=("$oc"); many_walls+=("$mw"); many_cpus+=("$mc")
    ratios+=("$(ratio "$mw" "$ow")")
    printf "  pair %d: --jobs 1 wall %.3f s cpu %.3f s, --jobs %d wall %.3f s cpu %.3f s (ratio %.3f)\n" \
        "$round" "$ow" "$oc" "$jobs" "$mw" "$mc" "${ratios[-1]}"
done

# The same names and as many frames either way; x264's bytes depend on its
# thread count, which the jobs' share of the cores sets.
frames() { for f in "$1"/*; do echo "$(basename "$f") $("$ffprobe" -v error -select_streams v -count_packets \
    -show_entries stream=nb_read_packets -of csv=p=0 "$f")"; done; }
if ! diff <(frames "$area/one") <(frames "$area/many") >/dev/null; then
    echo "the outputs of --jobs 1 and --jobs $jobs differ in names or frames" >&2
    exit 1
fi

printf "batch of %d clips of %d s (320x240 -> 720p), %d paired runs, %d cores, load %s, medians:\n" \
    "$files" "$seconds" "$rounds" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf "  --jobs 1:  wall %7.3f s  cpu %7.3f s\n" "$(median "${one_walls[@]}")" "$(median "${one_cpus[@]}")"
printf "  --jobs %d:  wall %7.3f s  cpu %7.3f s\n" "$jobs" "$(median "${many_walls[@]}")" "$(median "${many_cpus[@]}")"
printf "  ratio of the pairs (wall): %.3f   (target at most 0.75)\n" "$(median "${ratios[@]}")"
