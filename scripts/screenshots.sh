#!/usr/bin/env bash
# Makes the README's screenshots from the real program under Xvfb: the main
# window with a filled list and the render window running three jobs at once,
# the page "Intro / Outro", a stopped run, both windows on whole small screens with a window manager
# (1024x600, and 1920x1080 at scale 2, which leaves the program 960x540
# logical pixels); the checks before a run with a long name and a broken
# file, there too; the question before a preset is replaced;
# then the picture of the four "Görüntü Oranı" modes (scripts/picture-shapes.sh). The window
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

# The render shots run three jobs at once ("Aynı Anda" 3) and wait for three bars.
export KALVESTA_STANDIN_JOBS=3 KALVESTA_STANDIN_BARS=3
run() { # role shot files...
    local role="$1" shot="$2"
    shift 2
    KALVESTA_STANDIN="$role" KALVESTA_STANDIN_SHOT="$shot" KALVESTA_STANDIN_OUTPUT="$work/Çıktı" \
        xvfb-run -a -s "-screen 0 1280x800x24" "$standin" "$@"
}
# On a whole screen of the given size and scale, with openbox as the window
# manager when it is installed: screen_run size scale role shot files...
screen_run() {
    local size="$1" scale="$2" role="$3" shot="$4"
    shift 4
    KALVESTA_STANDIN="$role" KALVESTA_STANDIN_SHOT="$shot" KALVESTA_STANDIN_OUTPUT="$work/Çıktı" \
        KALVESTA_STANDIN_WHOLE_SCREEN=1 QT_SCALE_FACTOR="$scale" \
        xvfb-run -a -s "-screen 0 ${size}x24" sh -c \
        'if command -v openbox >/dev/null; then openbox & fi; exec "$@"' sh "$standin" "$@"
}
run shot-main "$out/main-window.png" "$clips/tatil-2024.mp4" "$clips/dogum-gunu.mkv" "$clips/sunum kaydı.mp4"
# The page "Intro / Outro" with a clip chosen in each library and the sound at 80 %.
cp "$clips/sunum kaydı.mp4" "$XDG_DATA_HOME/Kalvesta/Intro/Mağaza açılış.mp4"
cp "$clips/dogum-gunu.mkv" "$XDG_DATA_HOME/Kalvesta/Outro/Abone ol.mkv"
KALVESTA_STANDIN_PAGE=2 KALVESTA_STANDIN_SET="intro=Mağaza açılış;outro=Abone ol;volume=80" \
    run shot-main "$out/intro-outro-page.png" "$clips/tatil-2024.mp4" "$clips/dogum-gunu.mkv" "$clips/sunum kaydı.mp4"
rm -f "$XDG_DATA_HOME/Kalvesta/Intro/"* "$XDG_DATA_HOME/Kalvesta/Outro/"*
# A file that is no video, so that the run shows a failed job beside the running one.
printf 'video değil\n' > "$clips/bozuk.mp4"
run shot-render "$out/render-window.png" "$clips/bozuk.mp4" "$clips/tatil-2024.mp4" "$clips/dogum-gunu.mkv" "$clips/sunum kaydı.mp4"
# A run stopped during a job, one job at a time: "Durduruldu", "Atlandı" and "Yeniden Dene".
KALVESTA_STANDIN_JOBS=1 run shot-stopped "$out/render-window-stopped.png" "$clips/bozuk.mp4" "$clips/dogum-gunu.mkv" "$clips/tatil-2024.mp4" "$clips/sunum kaydı.mp4"
# The checks before a run: a long name whose output is there already, and a
# file that is no video.
long="2024-08-17 Antalya Kaleiçi akşam yürüyüşü, liman ve eski şehir surları boyunca telefonla çekilmiş uzun kayıt.mp4"
cp "$clips/sunum kaydı.mp4" "$clips/$long"
cp "$clips/sunum kaydı.mp4" "$work/Çıktı/$long"
run shot-checks "$out/checks-window.png" "$clips/$long" "$clips/bozuk.mp4" "$clips/tatil-2024.mp4"
run shot-replace "$out/preset-replace-question.png"
for screen in "1024x600 1 1024x600" "1920x1080 2 1920x1080-scale2"; do
    set -- $screen
    screen_run "$1" "$2" shot-main "$out/main-window-$3.png" \
        "$clips/tatil-2024.mp4" "$clips/dogum-gunu.mkv" "$clips/sunum kaydı.mp4"
    screen_run "$1" "$2" shot-render "$out/render-window-$3.png" \
        "$clips/bozuk.mp4" "$clips/tatil-2024.mp4" "$clips/dogum-gunu.mkv" "$clips/sunum kaydı.mp4"
    screen_run "$1" "$2" shot-checks "$out/checks-window-$3.png" \
        "$clips/$long" "$clips/bozuk.mp4" "$clips/tatil-2024.mp4"
done
rm -f "$work/Çıktı/$long"
# The four modes of "Görüntü Oranı", rendered by kalvesta-cli.
bash scripts/picture-shapes.sh "$build"
ls -l "$out"
