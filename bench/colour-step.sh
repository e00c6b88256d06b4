#!/usr/bin/env bash
# What the colour step costs: the render command of a source that needs it
# beside the command of the same pictures tagged so that they need none, run
# in pairs, one right after the other; prints the median of the per-pair
# ratios of wall and CPU (user + system) time.
#  - matrix: a 1080p BT.601-tagged clip rendered to 720p (the matrix
#    converted at 720p) against the same clip tagged BT.709; target: within
#    5 % wall.
#  - HDR: a 1080p PQ (HDR10) clip tone-mapped to SDR against the same clip
#    tagged SDR BT.709.
# The twins differ only in their tags (rewritten by a bitstream filter), so
# decoding, scaling and encoding are the same work.
#
# usage: colour-step.sh [BUILD_DIR] [SECONDS] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-10}"
rounds="${3:-5}"
cli="$build/cli/kalvesta-cli"
source "$(dirname "$0")/lib/bench-area.sh"
mkdir -p "$area/in" "$area/out"

quiet=(-hide_banner -loglevel error -y)
"$ffmpeg" "${quiet[@]}" -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
    -f lavfi -i "sine=duration=$seconds" -vf "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p" \
    -c:v libx264 -preset ultrafast -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m \
    -color_range tv -c:a aac -shortest "$area/in/bt601.mp4"
"$ffmpeg" "${quiet[@]}" -i "$area/in/bt601.mp4" -c copy \
    -bsf:v h264_metadata=matrix_coefficients=1:colour_primaries=1:transfer_characteristics=1 \
    "$area/in/bt709.mp4"
hdr_seconds=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
"$ffmpeg" "${quiet[@]}" -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$hdr_seconds" \
    -f lavfi -i "sine=duration=$hdr_seconds" \
    -vf "format=yuv420p,zscale=tin=709:min=709:pin=709:rin=limited:t=smpte2084:p=2020:m=2020_ncl:r=limited:npl=400,format=yuv420p10le" \
    -c:v libx265 -preset ultrafast \
    -x265-params "log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:range=limited" \
    -c:a aac -shortest "$area/in/pq.mp4"
"$ffmpeg" "${quiet[@]}" -i "$area/in/pq.mp4" -c copy \
    -bsf:v hevc_metadata=matrix_coefficients=1:colour_primaries=1:transfer_characteristics=1 \
    "$area/in/sdr.mp4"

# The command lines the program prints, run by the shell as written.
command_of() { "$cli" command --output "$area/out" "$1"; }
with_matrix="$(command_of "$area/in/bt601.mp4")"
without_matrix="$(command_of "$area/in/bt709.mp4")"
with_hdr="$(command_of "$area/in/pq.mp4")"
without_hdr="$(command_of "$area/in/sdr.mp4")"
grep -q "zscale=" <<<"$with_matrix" || { echo "the BT.601 clip got no conversion" >&2; exit 1; }
grep -q "zscale=" <<<"$without_matrix" && { echo "the BT.709 twin got a conversion" >&2; exit 1; }
grep -q "tonemap=" <<<"$with_hdr" || { echo "the PQ clip got no tone mapping" >&2; exit 1; }
grep -q "tonemap=" <<<"$without_hdr" && { echo "the SDR twin got a tone mapping" >&2; exit 1; }

run_with_matrix() { eval "$with_matrix" >/dev/null 2>&1; }
run_without_matrix() { eval "$without_matrix" >/dev/null 2>&1; }
run_with_hdr() { eval "$with_hdr" >/dev/null 2>&1; }
run_without_hdr() { eval "$without_hdr" >/dev/null 2>&1; }

echo "1080p -> 720p at the defaults, $rounds paired runs, $(nproc) cores, medians:"
pairs matrix run_with_matrix run_without_matrix
pairs HDR run_with_hdr run_without_hdr
echo "target: matrix ratio wall <= 1.05"
