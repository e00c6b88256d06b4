#!/usr/bin/env bash
# Quality per byte and encode speed of each video codec in "Kalite", against
# HandBrakeCLI's "Fast 1080p30" preset when HandBrakeCLI is installed.
#
# One 1080p30 source with detail and motion (a Mandelbrot zoom, kept lossless)
# is rendered by kalvesta-cli at the default "Render Hızı" in each
# codec at the default quality (23), and by the peer; each output's SSIM is
# measured against the source at the output's size (ffmpeg's ssim filter).
# The H.265, AV1 and VP9 rows also give the size each needs for H.264's SSIM:
# each is rendered at several quality numbers, and the size is interpolated
# (log-linear) between the two that bracket H.264's SSIM.
#
# usage: codec-quality.sh [BUILD_DIR] [SECONDS] [SPEED]
#   SPEED: a "Render Hızı" item or index (default "En Hızlı").
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-10}"
speed="${3:-En Hızlı}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
mkdir -p "$area/in" "$area/out" "$area/peer"

# Lossless H.264 in mp4 keeps the exact 1/30 s timestamps of the source;
# Matroska would round them to milliseconds.
src="$area/in/mandelbrot.mp4"
"$ffmpeg" -hide_banner -loglevel error -y -f lavfi \
    -i "mandelbrot=size=1920x1080:rate=30:start_scale=1.5,trim=duration=$seconds,format=yuv420p" \
    -c:v libx264 -preset ultrafast -qp 0 "$src"
frames=$(( seconds * 30 ))

# Frame n against frame n: the outputs' containers round timestamps in their
# own ways, which the filter would otherwise read as frames out of step.
ssim_of() { # output
    "$ffmpeg" -hide_banner -nostats -i "$1" -i "$src" \
        -lavfi "[0:v]settb=1/30,setpts=N[a];[1:v]settb=1/30,setpts=N[b];[a][b]ssim" -f null - 2>&1 |
        sed -n 's/.* All:\([0-9.]*\).*/\1/p' | tail -n 1
}

# Renders the source with one codec and quality; prints "bytes ssim wall".
render_one() { # codec container quality
    local out="$area/out/mandelbrot.$2"
    rm -f "$out"
    run() {
        "$cli" render --output "$area/out" --set size=1080p --set quality-mode=Kalite \
            --set "speed-preset=$speed" --set "video-codec=$1" --set "container=$2" --set "quality=$3" \
            "$src" 2>/dev/null
    }
    local TIMEFORMAT="%R"
    local wall
    wall="$( { time run "$@" >/dev/null; } 2>&1 )"
    echo "$(stat -c %s "$out") $(ssim_of "$out") $wall"
}

# The size at the SSIM asked for, from "quality bytes ssim" lines.
size_at_ssim() { # ssim
    awk -v want="$1" '
        { q[NR] = $1; b[NR] = $2; s[NR] = $3 }
        END {
            for (i = 1; i < NR; ++i) {
                hi = s[i]; lo = s[i + 1]
                if ((hi >= want && want >= lo) || (lo >= want && want >= hi)) {
                    t = (hi == lo) ? 0 : (hi - want) / (hi - lo)
                    printf "%.0f\n", exp(log(b[i]) + t * (log(b[i + 1]) - log(b[i])))
                    exit
                }
            }
            print "n/a"
        }'
}

mb() { awk -v b="$1" 'BEGIN { if (b == "n/a") print b; else printf "%.2f MB", b / 1e6 }'; }
fps() { awk -v f="$frames" -v w="$1" 'BEGIN { printf "%.1f", f / w }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "n/a") print a; else printf "%.2f", a / b }'; }

echo "Source: Mandelbrot zoom, 1920x1080, 30 fps, $seconds s ($frames frames); Render Hızı: $speed; $(nproc) cores"
echo
echo "| encoder | settings | size | SSIM | encode fps | size for H.264's SSIM | × H.264 size |"
echo "|---|---|---|---|---|---|---|"

read -r h264_bytes h264_ssim h264_wall < <(render_one H.264 mkv 23)
echo "| Kalvesta H.264 (libx264) | Kalite 23 | $(mb "$h264_bytes") | $h264_ssim | $(fps "$h264_wall") | $(mb "$h264_bytes") | 1.00 |"

for entry in "H.265 mkv libx265" "AV1 mkv libsvtav1" "VP9 webm libvpx-vp9"; do
    read -r codec container encoder <<<"$entry"
    points=""
    default_line=""
    for quality in 15 19 23 27 31 35; do
        read -r bytes ssim wall < <(render_one "$codec" "$container" "$quality")
        points+="$quality $bytes $ssim"$'\n'
        [ "$quality" = 23 ] && default_line="$bytes $ssim $wall"
    done
    read -r bytes ssim wall <<<"$default_line"
    equal=$(printf '%s' "$points" | size_at_ssim "$h264_ssim")
    echo "| Kalvesta $codec ($encoder) | Kalite 23 | $(mb "$bytes") | $ssim | $(fps "$wall") | $(mb "$equal") | $(ratio "$equal" "$h264_bytes") |"
done

if command -v HandBrakeCLI >/dev/null; then
    peer="$area/peer/mandelbrot.mp4"
    run_peer() { HandBrakeCLI --preset "Fast 1080p30" -i "$src" -o "$peer" >/dev/null 2>&1; }
    TIMEFORMAT="%R"
    wall="$( { time run_peer; } 2>&1 )"
    bytes=$(stat -c %s "$peer")
    echo "| HandBrakeCLI (libx264) | Fast 1080p30 | $(mb "$bytes") | $(ssim_of "$peer") | $(fps "$wall") | | $(ratio "$bytes" "$h264_bytes") |"
else
    echo
    echo "HandBrakeCLI is not installed: the peer's row is left out (Debian: apt-get install handbrake-cli)."
fi
