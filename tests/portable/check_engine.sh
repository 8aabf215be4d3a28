#!/bin/bash
# Compiles every engine source as 16-bit freestanding code, as the DOS build
# does. Fails when engine code includes anything beyond the freestanding
# headers and the platform interface, or calls anything outside the platform
# layer. Given the build directory, reports the linked DOS programs' segment
# sizes (programs/dos/dos_sizes.py), the real measure of what fits.
set -euo pipefail
root="$1"
build="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
flags="-m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie -std=c++20 -Wall -Wextra"
allowed_system='^(cstdint|cstddef|climits|limits|type_traits|new|concepts|compare|bit|initializer_list|cstdarg)$'
allowed_platform='^platform/(pc|host|exit|memory|keys|exec|printer|ems|arena|book)\.h$'

cd "$root"
mapfile -t sources < <(find common console viewer launcher -name '*.cpp' | sort)
mapfile -t headers < <(find common console viewer launcher -name '*.h' | sort)
status=0
for f in "${sources[@]}" "${headers[@]}"; do
    while read -r inc; do
        case "$inc" in
        \<*) name="${inc#<}"; name="${name%>}"
             if ! [[ "$name" =~ $allowed_system ]]; then
                 echo "$f: includes <$name>, not a freestanding header"; status=1; fi ;;
        \"platform/*) name="${inc#\"}"; name="${name%\"}"
             if ! [[ "$name" =~ $allowed_platform ]]; then
                 echo "$f: includes \"$name\", outside the platform interface"; status=1; fi ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1/p' "$f")
done

objects=()
for f in "${sources[@]}"; do
    o="$work/$(echo "$f" | tr '/' '_').o"
    g++ $flags -I "$root" -c "$f" -o "$o" || { echo "$f: does not compile freestanding"; status=1; continue; }
    objects+=("$o")
done
[ "$status" -eq 0 ] || exit "$status"
if [ "${#objects[@]}" -eq 0 ]; then echo "no engine sources yet"; exit 0; fi

ld -m elf_i386 -r -o "$work/engine.o" "${objects[@]}"
outside=$(nm -u "$work/engine.o" | awk '{print $2}' | grep -v -E '^(_ZN8platform|memcpy$|memset$|memmove$|memcmp$)' || true)
if [ -n "$outside" ]; then
    echo "engine code calls outside the platform layer:"
    echo "$outside" | c++filt
    exit 1
fi
echo "engine compiles as 16-bit freestanding code: ${#objects[@]} sources"
if [ -n "$build" ]; then python3 "$root/programs/dos/dos_sizes.py" "$build"; fi
