#!/bin/bash
# Fails when a program that ships carries a test hook: a symbol that the test
# hooks' objects define, a link-time wrap, or one of the hooks' names.
# Usage: check_programs.sh PROGRAM... -- HOOK_OBJECT...
set -euo pipefail
programs=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do programs+=("$1"); shift; done
shift
objects=()   # CMake may hand them over as one ;-separated list
for a in "$@"; do IFS=';' read -ra parts <<< "$a"; objects+=("${parts[@]}"); done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

nm --defined-only -g "${objects[@]}" | awk 'NF == 3 {print $3}' | sort -u > "$work/hooks"
[ -s "$work/hooks" ] || { echo "no symbols in the test hooks' objects"; exit 1; }
names='(arena_reset|ems_reset|set_heap_limit|heap_bytes_in_use|damage_swap_after_child|do_armed_damage|ems_damage_pages|swap_file_damage|flip_file_byte)\('

status=0
for p in "${programs[@]}"; do
    nm "$p" | awk '{print $NF}' | sort -u > "$work/symbols"
    found=$( { comm -12 "$work/hooks" "$work/symbols"; grep -E '^__(wrap|real)_' "$work/symbols" || true; } |
             c++filt; nm -C "$p" | cut -c20- | grep -E "$names" || true)
    found=$(echo "$found" | sed '/^$/d' | sort -u)
    if [ -n "$found" ]; then
        echo "$(basename "$p") carries test hooks:"
        echo "$found"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "${#programs[@]} programs, no test hook in any ($(wc -l < "$work/hooks") hook symbols)"
exit "$status"
