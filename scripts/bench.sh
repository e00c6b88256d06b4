#!/usr/bin/env bash
# Runs every benchmark of a build; figures go to the README's performance section.
set -euo pipefail
build="${1:-build}"
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench"
done
for script in bench/*.sh; do
    [ -f "$script" ] || continue
    echo "== $(basename "$script")"
    bash "$script" "$build"
done
