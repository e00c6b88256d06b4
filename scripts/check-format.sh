#!/usr/bin/env bash
# Fails, naming each place, when a C++ file tracked by git is not laid out as
# .clang-format says; `clang-format -i FILE` puts it right.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
