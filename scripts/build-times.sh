#!/usr/bin/env bash
# Measures the two build times README.md gives, on the last commit, in a
# fresh clone of its own (removed afterwards), without ccache so that every
# compile really runs:
#   cold     configure and build everything `make test` builds
#   touched  the rebuild after touching base/Workspace.h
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

# A command's wall-clock and CPU time (its own and its children's): on a busy
# machine the CPU time is the steadier of the two.
measure() {
    local TIMEFORMAT="%1R s wall, %1U + %1S s CPU"
    { time "$@" >/dev/null 2>&1; } 2>&1
}

echo "load before: $(uptime)"
echo "cold configure: $(measure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release)"
echo "cold build (${jobs} jobs): $(measure cmake --build build -j "$jobs")"
touch base/Workspace.h
echo "after touching base/Workspace.h: $(measure cmake --build build -j "$jobs")"
echo "load after: $(uptime)"
