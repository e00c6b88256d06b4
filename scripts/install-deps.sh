#!/usr/bin/env bash
# Installs the Debian packages Kalvesta needs to build, run and test, but only
# when something is missing: a machine that has everything returns at once.
# ccache keeps rebuilds short, lld links the tests, clang-format is the
# layout check .ci/run makes.
# With the argument "fuzz" it adds what the fuzz targets need (clang with
# libFuzzer and the sanitizer runtimes); nothing else asks for those.
set -euo pipefail

packages=(
    qt6-base-dev qt6-translations-l10n libgl-dev ffmpeg libssl-dev libgtest-dev libbenchmark-dev
    cmake ninja-build g++ make xvfb xauth x11-utils openbox dbus-daemon
    ccache lld clang-format
    libqt6svg6 desktop-file-utils appstream dpkg-dev file
    parallel # runs shares of a batch side by side (docs/scale-out.md) and its test
)
if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Eksik paketler: ${missing[*]} (root ya da sudo gerekli)" >&2; exit 1; }
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
