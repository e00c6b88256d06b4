#!/usr/bin/env bash
# Copies the build's ffmpeg, ffprobe and ffplay (the copies whose digests the
# build expects) into Kalvesta's tool folder WORKDIR/Bin/. Copies, not links:
# a link would follow the system's ffmpeg through its next upgrade and fail
# the integrity check. Kalvesta itself never creates that folder; an installed
# Kalvesta does not need it, `make run` and the tests call this script.
#
# usage: deploy-tools.sh [WORKDIR [TOOLDIR]]
#   WORKDIR  default ${XDG_DATA_HOME:-~/.local/share}/Kalvesta
#   TOOLDIR  default build/lib/kalvesta below the source folder
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
workdir="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/Kalvesta}"
tooldir="${2:-$here/../build/lib/kalvesta}"
bindir="$workdir/Bin"
mkdir -p "$bindir"
for tool in ffmpeg ffprobe ffplay; do
    src="$tooldir/$tool"
    if [ ! -f "$src" ]; then
        echo "deploy-tools: $src bulunamadı (önce derleyin: make build)" >&2
        exit 1
    fi
    # Copy beside the target and rename: an old link in Bin/ is replaced, never
    # written through to the file it points at.
    tmp="$(mktemp "$bindir/.$tool.XXXXXX")"
    cp "$src" "$tmp"
    chmod 755 "$tmp"
    mv -f "$tmp" "$bindir/$tool"
done
