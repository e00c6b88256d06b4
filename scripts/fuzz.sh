#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and
# undefined-behaviour sanitizers in a build folder of their own, then runs each
# for a minute (FUZZ_SECONDS). Inputs that fail land in <build>/crashes/; the
# growing corpus stays in <build>/corpus/, the seeds in fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link" \
    -DKALVESTA_BUILD_TESTS=OFF -DKALVESTA_BUILD_BENCH=OFF -DKALVESTA_BUILD_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets

mkdir -p "$build/crashes"
failed=()
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    echo "== fuzz_$name: ${seconds} s"
    if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$name-" "$corpus" "$seeds" 2>"$build/fuzz_$name.log"; then
        tail -n 40 "$build/fuzz_$name.log" >&2
        failed+=("$name")
    else
        grep -E '^stat::number_of_executed_units' "$build/fuzz_$name.log" || true
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "Failing fuzz targets: ${failed[*]} (inputs in $build/crashes/)" >&2
    exit 1
fi
echo "No fuzz target found a failure."
