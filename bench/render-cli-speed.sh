#!/usr/bin/env bash
# What a job costs against the least work that gives its output, each case
# run in pairs, one right after the other; prints the medians and the median
# of the per-pair ratios of wall time.
#  - graph: a 20-second 1080p30 clip (tagged BT.709, so no colour step) at
#    the default settings through `kalvesta-cli render --jobs 1`, against the
#    plain `ffmpeg -i clip -vf scale=1280:720` with the same encoder, tags and
#    audio copy, the file probed by an earlier run (as the window's list or a
#    second run has it). The frames of both are compared once. Target: at
#    most 1.05.
#  - first: the same with the probe cache emptied before every job, so the
#    job starts with a first look at a file it has never seen.
#    Beside it the command `kalvesta-cli command` prints, run from the shell,
#    against the same plain command: the graph's cost without the program's
#    own (the probe before the run, the look at the output after it).
#  - trim: `--set trim-start=50` of a 60-second 1080p30 clip against the whole
#    clip, both through `kalvesta-cli render --jobs 1`. Target: at most 0.30.
#
# usage: render-cli-speed.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-5}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
mkdir -p "$area/in" "$area/kv" "$area/plain"

quiet=(-hide_banner -loglevel error -y)
tags=(-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv)
make_hd() { # path seconds
    "$ffmpeg" "${quiet[@]}" -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$2" \
        -f lavfi -i "sine=duration=$2" -c:v libx264 -preset ultrafast -pix_fmt yuv420p "${tags[@]}" \
        -c:a aac -shortest "$1"
}
make_hd "$area/in/clip20.mp4" 20
make_hd "$area/in/clip60.mp4" 60

run_kalvesta() { "$cli" render --jobs 1 --existing overwrite --output "$area/kv" "$@" >/dev/null 2>&1; }
run_graph() { run_kalvesta "$area/in/clip20.mp4"; }
run_first() { forget_probes; run_graph; }
run_plain() {
    "$ffmpeg" "${quiet[@]}" -i "$area/in/clip20.mp4" -preset ultrafast "${tags[@]}" -map_metadata 0 \
        -movflags +use_metadata_tags -vf scale=1280:720 -map 0:v -map 0:a -c:a copy -b:v 5000k \
        "$area/plain/clip20.mp4"
}
job_command="$("$cli" command --output "$area/kv" "$area/in/clip20.mp4")"
run_command() { eval "$job_command" >/dev/null 2>&1; }
run_whole() { run_kalvesta "$area/in/clip60.mp4"; }
run_trimmed() { run_kalvesta --set trim-start=50 "$area/in/clip60.mp4"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'; }

# Pairs of one case, the order of the two sides alternating.
pairs() { # name job-function reference-function
    local walls_job=() walls_ref=() ratios=() jw jc rw rc
    for round in $(seq 1 "$rounds"); do
        if ((round % 2)); then
            read -r jw jc <<<"$(measure "$2")"; read -r rw rc <<<"$(measure "$3")"
        else
            read -r rw rc <<<"$(measure "$3")"; read -r jw jc <<<"$(measure "$2")"
        fi
        walls_job+=("$jw"); walls_ref+=("$rw"); ratios+=("$(ratio "$jw" "$rw")")
        printf "  %s pair %d: job %.3f s wall %.3f s cpu, reference %.3f s wall %.3f s cpu\n" \
            "$1" "$round" "$jw" "$jc" "$rw" "$rc"
    done
    printf "%-7s job %7.3f s, reference %7.3f s wall; ratio wall %.3f\n" "$1" \
        "$(median "${walls_job[@]}")" "$(median "${walls_ref[@]}")" "$(median "${ratios[@]}")"
}

echo "1080p30 clips at the defaults, $rounds paired runs, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg), medians:"
run_graph # the probe the graph case's runs find
pairs graph run_graph run_plain
pairs first run_first run_plain
pairs command run_command run_plain
frames() { "$ffmpeg" -hide_banner -loglevel error -i "$1" -map 0:v -f md5 -; }
if [ "$(frames "$area/kv/clip20.mp4")" = "$(frames "$area/plain/clip20.mp4")" ]; then
    echo "graph: the frames of both are the same"
else
    echo "graph: the frames differ"
fi
pairs trim run_trimmed run_whole
echo "targets: graph ratio wall <= 1.05, trim ratio wall <= 0.30"
