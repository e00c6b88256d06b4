# Sourced by the benchmark scripts: a private data folder with the build's
# tools deployed (removed when the script ends), and a maker of test clips.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
area="$(mktemp -d)"
trap 'rm -rf "$area"' EXIT
export XDG_DATA_HOME="$area/data"
bash "$here/scripts/deploy-tools.sh" "$XDG_DATA_HOME/Kalvesta" >/dev/null
ffmpeg="$XDG_DATA_HOME/Kalvesta/Bin/ffmpeg"
ffprobe="$XDG_DATA_HOME/Kalvesta/Bin/ffprobe"

make_clip() { # path size seconds
    "$ffmpeg" -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=$2:rate=25:duration=$3" \
        -f lavfi -i "sine=duration=$3" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$1"
}
