#!/bin/sh
# The builds a user starts besides the full one:
# - `make demo` builds the demo target only: the programs and the sample
#   book, none of the tests, not the sanitized build and not the DOS
#   programs (checked on a fresh configuration, by what make would run);
# - -DBUILD_TESTING=OFF builds and installs the programs with GoogleTest
#   out of reach.
# Usage: check_builds.sh SOURCE_DIR
set -eu
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/build-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "build check: $*" >&2; exit 1; }

cmake -S "$source" -B "$work/demo" -G "Unix Makefiles" >/dev/null
planned=$(cmake --build "$work/demo" --target demo -- -n -k 2>&1 || true)
for program in bookview_main runpick_main bookpack_main; do
    echo "$planned" | grep -q "Building CXX object .*$program" || fail "make demo does not build $program"
done
! echo "$planned" | grep "Building CXX object tests/" || fail "make demo builds tests"
! echo "$planned" | grep -i "sanitized" || fail "make demo starts the sanitized build"
! echo "$planned" | grep "programs/dos/" || fail "make demo builds the DOS programs"

cmake -S "$source" -B "$work/plain" -G "Unix Makefiles" --no-warn-unused-cli -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DCMAKE_BUILD_TYPE=Debug >/dev/null || fail "configuring with BUILD_TESTING=OFF failed"
cmake --build "$work/plain" -j 4 >/dev/null || fail "building with BUILD_TESTING=OFF failed"
cmake --install "$work/plain" --prefix "$work/prefix" >/dev/null || fail "installing failed"
"$work/prefix/bin/bookview" --version </dev/null | grep -q '^bookview ' || fail "the installed bookview does not run"
"$work/prefix/bin/bookpack" -o "$work/book" "$source/examples/sample.book" || fail "the installed bookpack does not pack"
echo "make demo builds the demo only; BUILD_TESTING=OFF builds and installs without GoogleTest"
