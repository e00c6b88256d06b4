#!/usr/bin/env bash
# Measures the two build times README.md gives, on the last commit, in a
# fresh clone of its own (removed afterwards), without ccache so that every
# compile really runs:
#   cold     configure and build everything `make test` builds
#   touched  the rebuild after touching app/Workspace.h
# The machine's load is printed with them: on a shared machine the times say
# little without it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git clone -q . "$scratch/src"
cd "$scratch/src"
export CCACHE_DISABLE=1

# The wall-clock time of a command, in seconds with one decimal.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local tenths=$(((end - start) / 100000000))
    echo "$((tenths / 10)).$((tenths % 10))"
}

echo "load before: $(uptime)"
configure=$(seconds cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release)
build=$(seconds cmake --build build -j "$jobs")
echo "cold: configure ${configure} s + build ${build} s (${jobs} jobs)"
touch app/Workspace.h
touched=$(seconds cmake --build build -j "$jobs")
echo "touched app/Workspace.h: ${touched} s"
echo "load after: $(uptime)"
