#!/bin/sh
# Runs one fuzzer for a number of seconds: first over the seed corpus (the
# regression cases among them), then on inputs of its own, which it keeps in
# the work directory between runs. Prints how many inputs it ran.
# Usage: run_fuzzer.sh FUZZER SEED_DIR WORK_DIR SECONDS
set -e
fuzzer=$1 seeds=$2 work=$3 seconds=$4
mkdir -p "$work/corpus" "$work/found"
log="$work/last-run.log"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=131072 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/found/" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
name=$(basename "$fuzzer")
if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "$name: FAILED after ${runs:-?} runs; the input is in $work/found/"
    exit 1
fi
echo "$name: ${runs:-?} runs in $seconds seconds, no failure"
