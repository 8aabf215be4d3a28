#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing;
# with "bench", also the programs the benchmarks compare with.
set -e
packages="cmake g++ g++-multilib make libncurses-dev libgtest-dev tmux python3 clang libclang-rt-14-dev groff-base man-db nasm dosbox"
[ "${1:-}" = bench ] && packages="$packages less gzip grep"

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This set-up needs a Debian or Ubuntu system (apt-get and dpkg)." >&2
    echo "Elsewhere install by hand: $packages" >&2
    exit 1
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "Not root and no sudo: install these packages first:$missing" >&2
    exit 1
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
