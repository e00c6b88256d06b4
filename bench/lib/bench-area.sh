# Sourced by the benchmark scripts: a private data folder with the build's
# tools deployed (removed when the script ends), and a maker of test clips.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
area="$(mktemp -d)"
trap 'rm -rf "$area"' EXIT
export XDG_DATA_HOME="$area/data" XDG_CACHE_HOME="$area/cache"
bash "$here/scripts/deploy-tools.sh" "$XDG_DATA_HOME/Kalvesta" >/dev/null
ffmpeg="$XDG_DATA_HOME/Kalvesta/Bin/ffmpeg"
ffprobe="$XDG_DATA_HOME/Kalvesta/Bin/ffprobe"

make_clip() { # path size seconds
    "$ffmpeg" -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=$2:rate=25:duration=$3" \
        -f lavfi -i "sine=duration=$3" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$1"
}

# Fills the array "sources" with COUNT clips of SECONDS seconds in $area/in,
# 320x240 unless SIZE is given.
make_sources() { # count seconds [size]
    mkdir -p "$area/in"
    sources=()
    for i in $(seq 1 "$1"); do
        make_clip "$area/in/clip$i.mp4" "${3:-320x240}" "$2"
        sources+=("$area/in/clip$i.mp4")
    done
}

# Forgets what the program's probes remember, so its next run probes every
# file as a first look at it does.
forget_probes() { rm -rf "$XDG_CACHE_HOME/Kalvesta/Probe"; }

# Prints "wall cpu" of one run of the named function.
measure() {
    local TIMEFORMAT="%R %U %S"
    local figures
    figures="$( { time "$1" >/dev/null; } 2>&1 )"
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$figures"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'; }

# Runs two functions in $rounds pairs, one right after the other, and prints
# each pair's figures, the medians and the median of the per-pair ratios.
pairs() { # name with-function without-function
    local walls_with=() walls_without=() wall_ratios=() cpu_ratios=()
    for round in $(seq 1 "$rounds"); do
        read -r ww wc <<<"$(measure "$2")"
        read -r ow oc <<<"$(measure "$3")"
        walls_with+=("$ww"); walls_without+=("$ow")
        wall_ratios+=("$(ratio "$ww" "$ow")"); cpu_ratios+=("$(ratio "$wc" "$oc")")
        printf "  %s pair %d: with %.3f s wall %.3f s cpu, without %.3f s wall %.3f s cpu\n" \
            "$1" "$round" "$ww" "$wc" "$ow" "$oc"
    done
    printf "%-7s with %7.3f s, without %7.3f s wall; ratio wall %.3f, cpu %.3f\n" "$1" \
        "$(median "${walls_with[@]}")" "$(median "${walls_without[@]}")" \
        "$(median "${wall_ratios[@]}")" "$(median "${cpu_ratios[@]}")"
}

