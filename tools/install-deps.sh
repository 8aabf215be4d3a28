#!/bin/sh
# Checks for the tools and libraries the build and the tests need (the
# tools themselves, not the packages that usually bring them), says what is
# missing, and installs it through apt-get where that exists.
#   install-deps.sh          everything `make test` uses
#   install-deps.sh demo     what building the programs needs
#   install-deps.sh bench    everything, and what the benchmarks compare with
# Parts of the tests that need what a machine cannot have (the 16-bit
# compiler off amd64, say) are skipped by the build with a line saying so.
set -e
part=${1:-test}
work=$(mktemp -d "${TMPDIR:-/tmp}/install-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT

has() { command -v "$1" >/dev/null 2>&1; }

# A small C++ program built with a compiler and flags: the surest test that
# headers and libraries are there, wherever they are installed.
# builds SOURCE COMPILER FLAGS...
builds() {
    printf '%b\n' "$1" > "$work/t.cpp"
    compiler=$2
    shift 2
    "$compiler" "$work/t.cpp" -o "$work/t.out" "$@" >/dev/null 2>&1
}
cxx() { if has c++; then echo c++; else echo g++; fi; }
terminfo='#include <curses.h>\n#include <term.h>\nint main() { return setupterm(0, 1, 0); }'
have_terminfo() {
    builds "$terminfo" "$(cxx)" -ltinfo || builds "$terminfo" "$(cxx)" -lncursesw
}
gtest='#include <gtest/gtest.h>\nTEST(a, b) {}'
have_gtest() { builds "$gtest" "$(cxx)" -std=c++20 -lgtest -lgtest_main -pthread; }
fuzzer='#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }'
have_sanitizers() { has clang++ && builds "$fuzzer" clang++ -fsanitize=fuzzer,address,undefined; }
sixteen='#include <cstdint>\nuint16_t f(uint16_t x) { return x + 1; }'
have_16bit() { builds "$sixteen" g++ -m16 -march=i386 -ffreestanding -std=c++20 -c; }
# mkfs.fat lives in sbin, off a user's PATH.
have_mkfs_fat() { has mkfs.fat || [ -x /usr/sbin/mkfs.fat ] || [ -x /sbin/mkfs.fat ]; }
is_amd64() { [ "$(uname -m)" = x86_64 ]; }

# The sanitizer runtime of the release's default clang.
sanitizer_package() {
    major=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
    for p in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
        if has apt-cache && apt-cache show "$p" >/dev/null 2>&1; then echo "$p"; return; fi
    done
    echo "libclang-rt-dev"
}

# What is needed, a line each: what for, the Debian package, the check.
# Easy to extend: add a line.
checks() {
    echo "build|a C++20 compiler (g++)|g++|has g++"
    echo "build|cmake|cmake|has cmake"
    echo "build|make|make|has make"
    echo "build|the ncurses terminfo library and headers|libncurses-dev|have_terminfo"
    [ "$part" = demo ] && return
    echo "test|GoogleTest|libgtest-dev|have_gtest"
    echo "test|ncurses-term (more terminal descriptions to read against ncurses)|ncurses-term|[ -e /usr/share/terminfo/v/vt100-s ]"
    echo "test|tmux (the end-to-end tests)|tmux|has tmux"
    echo "test|python3 (the end-to-end tests)|python3|has python3"
    echo "test|file (the export's end-to-end test)|file|has file"
    echo "test|groff (the manual pages' check)|groff-base|has groff"
    echo "test|man (the manual pages' check)|man-db|has man"
    echo "test|clang++ (the sanitized fuzzers and soak)|clang|has clang++"
    if has clang++; then
        echo "test|clang's sanitizer and fuzzer runtime|$(sanitizer_package)|have_sanitizers"
    fi
    if is_amd64; then
        echo "test|a 16-bit g++ (the portable engine check, the DOS programs)|g++-multilib|have_16bit"
    fi
    echo "test|nasm (the DOS programs)|nasm|has nasm"
    echo "test|dosbox (the DOS programs' tests)|dosbox|has dosbox"
    echo "test|QEMU (the DOS programs on FreeDOS)|qemu-system-x86|has qemu-system-i386"
    echo "test|mtools (the FreeDOS disk images)|mtools|has mcopy"
    echo "test|dosfstools (the FreeDOS hard disk)|dosfstools|have_mkfs_fat"
    if [ "$part" = bench ]; then
        echo "bench|less|less|has less"
        echo "bench|gzip|gzip|has gzip"
        echo "bench|xz|xz-utils|has xz"
        echo "bench|grep|grep|has grep"
    fi
}

# Fills $packages and $absent with what the checks find missing, and
# $blocking with what the build itself cannot do without.
find_missing() {
    packages=""
    absent=""
    blocking=""
    while IFS='|' read -r need what package check; do
        if ! eval "$check"; then
            packages="$packages $package"
            absent="$absent
  $what ($package)"
            if [ "$need" = build ]; then blocking="$blocking $package"; fi
        fi
    done <<EOF
$(checks)
EOF
}

install_missing() {
    echo "Missing:$absent"
    if ! has apt-get; then
        if [ -n "$blocking" ]; then
            echo "There is no apt-get here: install these by hand, then run this again." >&2
            exit 1
        fi
        echo "There is no apt-get here; the tests that need these are skipped."
        exit 0
    fi
    if [ "$(id -u)" -eq 0 ]; then
        sudo=""
    elif has sudo; then
        sudo="sudo"
    else
        echo "Not root and no sudo: install these packages first:$packages" >&2
        exit 1
    fi
    echo "Installing:$packages"
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $packages
}

find_missing
[ -z "$packages" ] && exit 0
install_missing
# clang, just installed, names the sanitizer runtime it needs.
find_missing
[ -z "$packages" ] && exit 0
install_missing
find_missing
if [ -n "$packages" ]; then
    echo "Still missing after installing:$absent" >&2
    [ -z "$blocking" ] || exit 1
    echo "The tests that need these are skipped."
fi
