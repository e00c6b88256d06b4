#!/usr/bin/env bash
# Starts the Kalvesta window, or explains the headless front end when there is
# no display to open a window on.
set -euo pipefail
build="${1:-build}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    cat <<MSG
Bu makinede bir ekran yok (DISPLAY / WAYLAND_DISPLAY boş), Kalvesta penceresi açılamıyor.
There is no display here, so the Kalvesta window cannot open. Use the headless front end instead:

  $build/cli/kalvesta-cli --help
MSG
    if [ -x scripts/headless-demo.sh ]; then
        bash scripts/headless-demo.sh "$build"
    fi
    exit 0
fi
exec "$build/app/kalvesta"
