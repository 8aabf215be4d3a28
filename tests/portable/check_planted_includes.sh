#!/bin/bash
# The portable check's include rules catch a bad include: each case plants
# one in a copy of the sources and the check must fail, naming the file and
# the include; the copy without a plant must pass.
# Usage: check_planted_includes.sh SOURCE_DIR
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "planted include check: $*" >&2; exit 1; }

copy="$work/tree"
mkdir -p "$copy"
(cd "$source" && tar cf - common book console launcher viewer programs packer platform tests/portable) | (cd "$copy" && tar xf -)
check() { "$copy/tests/portable/check_engine.sh" "$copy" --includes-only; }
check > "$work/said" 2>&1 || fail "the copy without a plant fails: $(cat "$work/said")"

# file | include planted
while IFS='|' read -r file include; do
    cp "$copy/$file" "$work/saved"
    sed -i "1i #include \"$include\"" "$copy/$file"
    if check > "$work/said" 2>&1; then fail "$file including $include passed"; fi
    grep -q "$file: includes \"$include\"" "$work/said" || fail "$file including $include: $(cat "$work/said")"
    cp "$work/saved" "$copy/$file"
done <<'CASES'
book/book_check.cpp|viewer/engine/viewer.h
packer/book_packer.cpp|viewer/engine/viewer.h
common/pstring.h|console/cursor.h
console/cursor.cpp|launcher/runpick.h
platform/dos/files.cpp|platform/posix/errors.h
platform/shared/exit.cpp|platform/pc/model.h
launcher/config.cpp|common/text/hosted/visible_text.h
CASES
echo "the include rules refuse every planted include"
