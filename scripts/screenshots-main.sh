#!/usr/bin/env bash
# Makes the screenshots of the main window on small whole screens with a
# window manager: 1024x600, and 1920x1080 at scale 2 (960x540 logical
# pixels). The list holds files added together, sorted naturally (klip_2
# before klip_10), and one with a long name the list cuts in the middle; the
# page "Genel" shows all its columns without a horizontal scroll bar. Run by
# scripts/screenshots.sh (`make screenshots`); the PNGs go to docs/screenshots/.
#
# usage: screenshots-main.sh [BUILD_DIR]   (run from the source folder)
set -euo pipefail
build="${1:-build}"
standin="$build/tests/app/kalvesta_standin"
tools="$build/lib/kalvesta"
out="docs/screenshots"
[ -x "$standin" ] || { echo "screenshots-main: $standin yok (önce: make build)" >&2; exit 1; }

work="$(mktemp -d /tmp/kalvesta-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export QT_QPA_PLATFORM=xcb LANG=tr_TR.UTF-8 LC_ALL=C.UTF-8
bash scripts/deploy-tools.sh "$XDG_DATA_HOME/Kalvesta" "$tools"

clips="$work/Videolar/2024 yaz tatili, Ege kıyıları ve Kapadokya gezisi"
mkdir -p "$clips" "$out"
"$tools/ffmpeg" -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=7" \
    -f lavfi -i "sine=frequency=440:duration=7" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
    -shortest "$clips/klip_1.mp4"
files=("$clips/klip_1.mp4")
for number in 10 2 3; do # in the order a file manager might hand them over
    cp "$clips/klip_1.mp4" "$clips/klip_$number.mp4"
    files+=("$clips/klip_$number.mp4")
done
long="$clips/Bodrum'da gün batımı, tekne turu ve akşam yemeği — telefonla çekilmiş uzun kayıt.mp4"
cp "$clips/klip_1.mp4" "$long"
files+=("$long")

for screen in "1024x600 1 1024x600" "1920x1080 2 1920x1080-scale2"; do
    set -- $screen
    KALVESTA_STANDIN=shot-main KALVESTA_STANDIN_SHOT="$out/main-window-list-$3.png" \
        KALVESTA_STANDIN_WHOLE_SCREEN=1 QT_SCALE_FACTOR="$2" \
        xvfb-run -a -s "-screen 0 ${1}x24" sh -c \
        'if command -v openbox >/dev/null; then openbox & fi; exec "$@"' sh "$standin" "${files[@]}"
done
ls -l "$out"/main-window-list-*.png
