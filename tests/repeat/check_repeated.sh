#!/bin/sh
# Runs every GoogleTest program given five times over, its tests in a new
# random order each time: a test that leans on what an earlier one left
# behind, or on running first, fails here. The programs run side by side.
# A failure names the random seed; --gtest_random_seed=SEED repeats that
# order.
#
# Usage: check_repeated.sh PROGRAM...
runs="--gtest_repeat=5 --gtest_shuffle"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
i=0
for program in "$@"; do
    i=$((i + 1))
    ("$program" $runs > "$logs/$i" 2>&1; echo $? > "$logs/$i.rc") &
done
wait
status=0
i=0
for program in "$@"; do
    i=$((i + 1))
    [ "$(cat "$logs/$i.rc")" = 0 ] && continue
    grep -v -e '^\[ RUN      \]' -e '^\[       OK \]' "$logs/$i"
    echo "FAILED: $program $runs"
    status=1
done
exit $status
