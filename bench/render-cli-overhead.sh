#!/usr/bin/env bash
# What kalvesta-cli adds to a batch render: the same ffmpeg commands once run
# back to back from the shell and once through `kalvesta-cli render` (which
# also probes every file, checks the tool and parses the progress). Prints the
# wall and CPU (user + system, children included) time of both, best of a few
# rounds. Target: within 3 % wall time and under 2 % extra CPU.
#
# usage: render-cli-overhead.sh [BUILD_DIR] [FILES] [SECONDS] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
files="${2:-4}"
seconds="${3:-6}"
rounds="${4:-3}"
cli="$build/cli/kalvesta-cli"
here="$(cd "$(dirname "$0")/.." && pwd)"

area="$(mktemp -d)"
trap 'rm -rf "$area"' EXIT
export XDG_DATA_HOME="$area/data"
bash "$here/scripts/deploy-tools.sh" "$XDG_DATA_HOME/Kalvesta"
ffmpeg="$XDG_DATA_HOME/Kalvesta/Bin/ffmpeg"
mkdir -p "$area/in" "$area/shell" "$area/cli"

sources=()
for i in $(seq 1 "$files"); do
    clip="$area/in/clip$i.mp4"
    "$ffmpeg" -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25:duration=$seconds" \
        -f lavfi -i "sine=duration=$seconds" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$clip"
    sources+=("$clip")
done

# The option texts the program builds; the shell runs them as written.
options=()
for clip in "${sources[@]}"; do
    options+=("$("$cli" command "$clip")")
done

run_shell() {
    local i=0
    for opt in "${options[@]}"; do
        i=$((i + 1))
        eval "\"$ffmpeg\" -y $opt \"$area/shell/clip$i.mp4\"" >/dev/null 2>&1
    done
}

run_cli() {
    "$cli" render --output "$area/cli" "${sources[@]}" 2>/dev/null
}

# The probing alone (two ffprobe runs per file, as the video list makes).
run_probe() {
    "$cli" probe "${sources[@]}"
}

# Prints "wall cpu" of one run of the named function.
measure() {
    local TIMEFORMAT="%R %U %S"
    local figures
    figures="$( { time "$1" >/dev/null; } 2>&1 )"
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$figures"
}

best_shell_wall=; best_shell_cpu=; best_cli_wall=; best_cli_cpu=; best_probe_wall=; best_probe_cpu=
minimum() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b < a) print b; else print a }'; }
for round in $(seq 1 "$rounds"); do
    read -r wall cpu <<<"$(measure run_shell)"
    best_shell_wall="$(minimum "$best_shell_wall" "$wall")"
    best_shell_cpu="$(minimum "$best_shell_cpu" "$cpu")"
    read -r wall cpu <<<"$(measure run_cli)"
    best_cli_wall="$(minimum "$best_cli_wall" "$wall")"
    best_cli_cpu="$(minimum "$best_cli_cpu" "$cpu")"
    read -r wall cpu <<<"$(measure run_probe)"
    best_probe_wall="$(minimum "$best_probe_wall" "$wall")"
    best_probe_cpu="$(minimum "$best_probe_cpu" "$cpu")"
done

awk -v sw="$best_shell_wall" -v sc="$best_shell_cpu" -v cw="$best_cli_wall" -v cc="$best_cli_cpu" \
    -v pw="$best_probe_wall" -v pc="$best_probe_cpu" \
    -v n="$files" -v s="$seconds" -v r="$rounds" 'BEGIN {
    printf "batch of %d clips of %d s (320x240 -> 720p), best of %d rounds\n", n, s, r
    printf "  shell, ffmpeg back to back: wall %7.3f s  cpu %7.3f s\n", sw, sc
    printf "  kalvesta-cli render:        wall %7.3f s  cpu %7.3f s\n", cw, cc
    printf "  difference:                 wall %+6.2f %%   cpu %+6.2f %%\n", (cw - sw) / sw * 100, (cc - sc) / sc * 100
    printf "  of which probing the files: wall %7.3f s  cpu %7.3f s\n", pw, pc
    printf "  without the probing:        wall %+6.2f %%   cpu %+6.2f %%\n", (cw - pw - sw) / sw * 100, (cc - pc - sc) / sc * 100
}'
