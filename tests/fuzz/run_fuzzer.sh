#!/bin/sh
# Runs one fuzzer for a number of seconds in WORKERS processes (1 unless
# given): first over the seed corpus (the regression cases among them), then
# on inputs of its own, which it keeps in the work directory between runs.
# Inputs go up to 512 KiB, past the largest book executable's image (a
# header and seven full blocks), and every length is tried from the start.
# Prints how many inputs it ran.
# Usage: run_fuzzer.sh FUZZER SEED_DIR WORK_DIR SECONDS [WORKERS]
set -e
fuzzer=$(realpath "$1") seeds=$(realpath "$2") work=$3 seconds=$4 workers=${5:-1}
mkdir -p "$work/corpus" "$work/found" "$work/logs"
work=$(realpath "$work")
rm -f "$work/logs/"*.log
finds_before=$(ls "$work/found" | wc -l)
status=0
if [ "$workers" -gt 1 ]; then parallel="-jobs=$workers -workers=$workers"; else parallel=""; fi
(cd "$work/logs" &&
 "$fuzzer" -max_total_time="$seconds" -max_len=524288 -len_control=0 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$work/found/" $parallel \
    "$work/corpus" "$seeds") >"$work/logs/run.log" 2>&1 || status=$?
# Several workers each write a log of their own, which the first process
# also copies into its output: only the workers' logs are counted then.
if [ "$workers" -gt 1 ]; then counted="$work/logs/fuzz-"*.log; else counted="$work/logs/run.log"; fi
runs=$(cat $counted | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s}')
name=$(basename "$fuzzer")
if [ "$status" -ne 0 ] || [ "$(ls "$work/found" | wc -l)" -ne "$finds_before" ]; then
    tail -n 60 "$work/logs/"*.log
    echo "$name: FAILED after ${runs:-?} runs; the input is in $work/found/"
    exit 1
fi
echo "$name: ${runs:-?} runs in $seconds seconds (workers: $workers), no failure"
