#!/usr/bin/env bash
# Every core busy: a batch of short HD clips at the default settings through
# `kalvesta-cli render` (its default, `--jobs auto`) against GNU parallel
# running the same ffmpeg commands single-threaded (decoder, filter graph and
# x264 each on one thread), one job per core: the most this machine does with
# this work. Once on all cores and once on two (`taskset -c 0,1`). Runs both
# in pairs, one right after the other, and prints the medians and the median
# of the per-pair ratios of wall time. Target: at most 1.15 either way.
# Kalvesta runs twice in each round: with the files probed by an earlier run
# (as the window's list or a second run has them) and, as "first look", with
# the probe cache emptied, so every file is probed before the jobs.
#
# usage: render-cli-cores.sh [BUILD_DIR] [FILES] [SECONDS] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
files="${2:-20}"
seconds="${3:-2}"
rounds="${4:-3}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
command -v parallel >/dev/null || { echo "GNU parallel is needed (apt install parallel)" >&2; exit 1; }

make_sources "$files" "$seconds" 1280x720
sleep 2 # files written in the last two seconds are probed, never remembered

# The command Kalvesta runs for a job alone, made single-threaded: one
# decoder thread before the input, one encoder and one filter graph thread
# after it.
mkdir -p "$area/ref"
for source in "${sources[@]}"; do
    "$cli" command --output "$area/ref" "$source" 2>/dev/null |
        sed -e 's/ -y -i / -y -threads 1 -i /' -e 's/ -preset / -threads 1 -filter_complex_threads 1 -preset /'
done >"$area/reference.txt"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }

# One setting: "all" or "two" cores.
bench() {
    local cores="$1" pin=()
    [ "$cores" = two ] && pin=(taskset -c 0,1)
    local n; n="$("${pin[@]}" nproc)"
    run_kalvesta() { rm -rf "$area/kv"; mkdir "$area/kv"; "${pin[@]}" "$cli" render --output "$area/kv" --print-commands "${sources[@]}" >"$area/kv.txt" 2>/dev/null; }
    run_parallel() { rm -rf "$area/ref"; mkdir "$area/ref"; "${pin[@]}" parallel -j "$n" -a "$area/reference.txt" </dev/null >/dev/null 2>&1; }
    run_first() { forget_probes; run_kalvesta; }
    local kw=() kc=() fw=() fc=() pw=() pc=() rs=() fs=()
    for round in $(seq 1 "$rounds"); do
        if (( round % 2 )); then
            read -r a b <<<"$(measure run_kalvesta)"; read -r c d <<<"$(measure run_parallel)"
            read -r e f <<<"$(measure run_first)"
        else
            read -r e f <<<"$(measure run_first)"; read -r c d <<<"$(measure run_parallel)"
            read -r a b <<<"$(measure run_kalvesta)"
        fi
        kw+=("$a"); kc+=("$b"); fw+=("$e"); fc+=("$f"); pw+=("$c"); pc+=("$d")
        rs+=("$(ratio "$a" "$c")"); fs+=("$(ratio "$e" "$c")")
        printf "  %s cores, round %d: kalvesta wall %.3f s cpu %.3f s, first look %.3f s cpu %.3f s, parallel wall %.3f s cpu %.3f s (ratios %.3f, %.3f)\n" \
            "$n" "$round" "$a" "$b" "$e" "$f" "$c" "$d" "${rs[-1]}" "${fs[-1]}"
    done
    # Where Kalvesta gave every job one thread, it ran the reference's very
    # commands, so the outputs are the same bytes.
    local same=""
    if diff <(sed "s|$area/kv/|$area/ref/|" "$area/kv.txt" | sort) <(sort "$area/reference.txt") >/dev/null; then
        diff -r "$area/kv" "$area/ref" >/dev/null || { echo "the same commands wrote different bytes" >&2; exit 1; }
        same=", the same commands and bytes"
    fi
    printf "%s cores (%s), %d clips of %d s 1280x720 -> 720p, %d rounds, load %s, medians%s:\n" \
        "$n" "$cores" "$files" "$seconds" "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)" "$same"
    printf "  kalvesta-cli render:   wall %7.3f s  cpu %7.3f s\n" "$(median "${kw[@]}")" "$(median "${kc[@]}")"
    printf "  the same, first look:  wall %7.3f s  cpu %7.3f s\n" "$(median "${fw[@]}")" "$(median "${fc[@]}")"
    printf "  parallel -j %-2d -threads 1: wall %7.3f s  cpu %7.3f s\n" "$n" "$(median "${pw[@]}")" "$(median "${pc[@]}")"
    printf "  ratio of the rounds (wall): %.3f   (target at most 1.15), first look %.3f\n" \
        "$(median "${rs[@]}")" "$(median "${fs[@]}")"
}

bench all
bench two
