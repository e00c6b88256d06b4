#!/usr/bin/env bash
# Puts ffmpeg, ffprobe and ffplay into Kalvesta's tool folder (WORKDIR/Bin/)
# as links to the system's tools. Kalvesta itself never creates that folder;
# a packager or `make run` calls this script.
#
# usage: deploy-tools.sh [WORKDIR]   (default: ${XDG_DATA_HOME:-~/.local/share}/Kalvesta)
set -euo pipefail

workdir="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/Kalvesta}"
bindir="$workdir/Bin"
mkdir -p "$bindir"
for tool in ffmpeg ffprobe ffplay; do
    src="$(command -v "$tool" || true)"
    if [ -z "$src" ]; then
        echo "deploy-tools: $tool bulunamadı" >&2
        exit 1
    fi
    ln -sfn "$(readlink -f "$src")" "$bindir/$tool"
done
