#!/usr/bin/env bash
# What kalvesta-cli adds to a batch render: the same ffmpeg commands once run
# back to back from the shell and once through `kalvesta-cli render` (which
# also probes every file, checks the tool and parses the progress; all files
# are probed side by side and checked before the first job starts). Runs both in pairs, one right after the other, and prints the
# median of the per-pair differences in wall and CPU (user + system, children
# included) time. Target: within 2 % wall and 2 % CPU.
#
# usage: render-cli-overhead.sh [BUILD_DIR] [FILES] [SECONDS] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
files="${2:-3}"
seconds="${3:-20}"
rounds="${4:-5}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
mkdir -p "$area/in" "$area/shell" "$area/cli"

make_sources "$files" "$seconds"

# The command lines the program prints (ffmpeg, its options and the output
# file, quoted for the shell); the shell runs them as written.
commands=()
for clip in "${sources[@]}"; do
    commands+=("$("$cli" command --output "$area/shell" "$clip")")
done

run_shell() {
    for line in "${commands[@]}"; do
        eval "$line" >/dev/null 2>&1
    done
}

run_cli() {
    "$cli" render --output "$area/cli" --jobs 1 "${sources[@]}" 2>/dev/null
}

# The probing alone (one ffprobe run per file, as the video list makes).
run_probe() {
    "$cli" probe "${sources[@]}"
}

percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", (a - b) / b * 100 }'; }

shell_walls=(); shell_cpus=(); cli_walls=(); cli_cpus=(); wall_diffs=(); cpu_diffs=(); probe_walls=(); probe_cpus=()
for round in $(seq 1 "$rounds"); do
    read -r sw sc <<<"$(measure run_shell)"
    read -r cw cc <<<"$(measure run_cli)"
    read -r pw pc <<<"$(measure run_probe)"
    shell_walls+=("$sw"); shell_cpus+=("$sc"); cli_walls+=("$cw"); cli_cpus+=("$cc")
    probe_walls+=("$pw"); probe_cpus+=("$pc")
    wall_diffs+=("$(percent "$cw" "$sw")"); cpu_diffs+=("$(percent "$cc" "$sc")")
    printf "  pair %d: shell wall %.3f s cpu %.3f s, kalvesta-cli wall %.3f s cpu %.3f s (%+.2f %% wall, %+.2f %% cpu)\n" \
        "$round" "$sw" "$sc" "$cw" "$cc" "${wall_diffs[-1]}" "${cpu_diffs[-1]}"
done

printf "batch of %d clips of %d s (320x240 -> 720p), %d paired runs, %d cores, medians:\n" "$files" "$seconds" "$rounds" "$(nproc)"
printf "  shell, ffmpeg back to back: wall %7.3f s  cpu %7.3f s\n" "$(median "${shell_walls[@]}")" "$(median "${shell_cpus[@]}")"
printf "  kalvesta-cli render:        wall %7.3f s  cpu %7.3f s\n" "$(median "${cli_walls[@]}")" "$(median "${cli_cpus[@]}")"
printf "  difference of the pairs:    wall %+6.2f %%   cpu %+6.2f %%   (target within 2 %%)\n" \
    "$(median "${wall_diffs[@]}")" "$(median "${cpu_diffs[@]}")"
printf "  probing the files alone:    wall %7.3f s  cpu %7.3f s\n" "$(median "${probe_walls[@]}")" "$(median "${probe_cpus[@]}")"
