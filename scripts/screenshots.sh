#!/usr/bin/env bash
# Makes the README's screenshots from the real program under Xvfb: the main
# window with a filled list and the render window during a run; then the
# picture of the four "Görüntü Oranı" modes (scripts/aspect-modes.sh). The window
# program runs with a scripted user (tests/app/KalvestaStandIn.cpp, the same
# start-up as `kalvesta`) in a private data folder; the PNGs go to
# docs/screenshots/.
#
# usage: screenshots.sh [BUILD_DIR]   (run from the source folder; `make screenshots` does)
set -euo pipefail
build="${1:-build}"
standin="$build/tests/app/kalvesta_standin"
tools="$build/lib/kalvesta"
out="docs/screenshots"
[ -x "$standin" ] || { echo "screenshots: $standin yok (önce: make build)" >&2; exit 1; }

work="$(mktemp -d /tmp/kalvesta-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export QT_QPA_PLATFORM=xcb LANG=tr_TR.UTF-8 LC_ALL=C.UTF-8
bash scripts/deploy-tools.sh "$XDG_DATA_HOME/Kalvesta" "$tools"

clips="$work/Videolar"
mkdir -p "$clips" "$work/Çıktı" "$out"
make_clip() { # name seconds size
    "$tools/ffmpeg" -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=$3:rate=25:duration=$2" -f lavfi -i "sine=frequency=440:duration=$2" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$clips/$1"
}
make_clip "tatil-2024.mp4" 42 960x540
make_clip "dogum-gunu.mkv" 95 640x360
make_clip "sunum kaydı.mp4" 13 480x270

run() { # role shot files...
    local role="$1" shot="$2"
    shift 2
    KALVESTA_STANDIN="$role" KALVESTA_STANDIN_SHOT="$shot" KALVESTA_STANDIN_OUTPUT="$work/Çıktı" \
        xvfb-run -a -s "-screen 0 1280x800x24" "$standin" "$@"
}
run shot-main "$out/main-window.png" "$clips/tatil-2024.mp4" "$clips/dogum-gunu.mkv" "$clips/sunum kaydı.mp4"
# A file that is no video, so that the run shows a failed job beside the running one.
printf 'video değil\n' > "$clips/bozuk.mp4"
run shot-render "$out/render-window.png" "$clips/bozuk.mp4" "$clips/tatil-2024.mp4" "$clips/dogum-gunu.mkv" "$clips/sunum kaydı.mp4"
# The four modes of "Görüntü Oranı", rendered by kalvesta-cli.
bash scripts/aspect-modes.sh "$build"
ls -l "$out"
