#!/bin/bash
# Compiles every engine source as 16-bit freestanding code, as the DOS build
# does. Fails when engine code includes anything
# beyond the freestanding headers and the platform interface, or calls
# anything outside the platform layer; when any folder includes from a
# layer above its own or from a folder its rule does not name (the viewer's
# engine from its tools and launching but through their named operations).
# Given the build directory, reports the linked DOS programs'
# segment sizes (programs/dos/dos_sizes.py), the real measure of what fits;
# given --includes-only, checks the includes alone and compiles nothing.
set -euo pipefail
root="$1"
build="${2:-}"
includes_only=false
if [ "$build" = --includes-only ]; then includes_only=true; build=""; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
flags="-m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie -std=c++20 -Wall -Wextra"
allowed_system='^(cstdint|cstddef|climits|limits|type_traits|new|concepts|compare|bit|initializer_list|cstdarg)$'
allowed_platform='^platform/(pc|host|exit|memory|keys|exec|printer|ems|arena|book|data_files|reading_state|terminal_input|remembered_searches)\.h$'

# Who may include whom: the project headers each folder may include besides
# the platform interface (platform/*.h, open to all): its own layer and
# those below it. A folder without a rule fails the check.
allowed_project() {
    case "$1" in
    common/*)              echo '^common/' ;;
    book/*)                echo '^(common|book)/' ;;
    console/*)             echo '^(common|console)/' ;;
    launcher/*)            echo '^(common|console|launcher)/' ;;
    viewer/engine/*)       echo '^(common|book|console|viewer/engine)/|^viewer/tools/(tools|search_state)\.h$|^viewer/launch/launch\.h$' ;;
    viewer/tools/*)        echo '^(common|book|console|viewer/(engine|tools))/' ;;
    viewer/launch/*)       echo '^(common|book|console|viewer/(engine|launch))/' ;;
    programs/*)            echo '^(common|book|console|viewer|launcher|programs|platform)/' ;;
    packer/*)              echo '^(common|book|packer|platform/whole_file)/' ;;
    platform/shared/*)     echo '^platform/shared/' ;;
    platform/posix/*)      echo '^(common|book)/|^platform/(posix|shared|whole_file)/' ;;
    platform/dos/*)        echo '^book/|^platform/(dos|shared)/' ;;
    platform/pc/*)         echo '^platform/pc/' ;;
    platform/terminal/*)   echo '^common/|^platform/(terminal|pc)/|^platform/posix/terminal_output\.h$' ;;
    platform/script/*)     echo '^platform/(script|pc)/' ;;
    platform/whole_file/*) echo '^platform/whole_file/' ;;
    platform/*/*)          echo '' ;;
    platform/*)            echo '^(common|book)/' ;;
    *)                     echo '' ;;
    esac
}
includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1/p' "$1"
}

cd "$root"
status=0
# Every folder of the layers: its project includes against its rule.
layer_dirs=(common book console launcher viewer programs packer platform)
interface='^platform/[^/]*\.h$'
while read -r f; do
    rule=$(allowed_project "$f")
    if [ -z "$rule" ]; then echo "$f: its folder has no include rule"; status=1; continue; fi
    while read -r inc; do
        case "$inc" in
        \"*) name="${inc#\"}"; name="${name%\"}"
             if ! [[ "$name" =~ $interface || "$name" =~ $rule ]]; then
                 echo "$f: includes \"$name\", outside its layer and those below"; status=1; fi ;;
        esac
    done < <(includes "$f")
done < <(find "${layer_dirs[@]}" -name '*.cpp' -o -name '*.h' | sort)

# The engine: every portable folder, and the programs' target-independent
# part (programs/ itself; its subfolders are the targets' main programs).
engine_dirs=(common book console viewer launcher)
# A hosted/ folder in them is the hosted programs' alone: not engine code,
# and no engine code includes it.
mapfile -t sources < <({ find "${engine_dirs[@]}" -name hosted -prune -o -name '*.cpp' -print; find programs -maxdepth 1 -name '*.cpp'; } | sort)
mapfile -t headers < <({ find "${engine_dirs[@]}" -name hosted -prune -o -name '*.h' -print; find programs -maxdepth 1 -name '*.h'; } | sort)
for f in "${sources[@]}" "${headers[@]}"; do
    while read -r inc; do
        case "$inc" in
        \<*) name="${inc#<}"; name="${name%>}"
             if ! [[ "$name" =~ $allowed_system ]]; then
                 echo "$f: includes <$name>, not a freestanding header"; status=1; fi ;;
        \"platform/*) name="${inc#\"}"; name="${name%\"}"
             if ! [[ "$name" =~ $allowed_platform ]]; then
                 echo "$f: includes \"$name\", outside the platform interface"; status=1; fi ;;
        \"*/hosted/*) name="${inc#\"}"; name="${name%\"}"
             echo "$f: includes \"$name\", hosted code"; status=1 ;;
        esac
    done < <(includes "$f")
done

if $includes_only; then exit "$status"; fi

objects=()
for f in "${sources[@]}"; do
    o="$work/$(echo "$f" | tr '/' '_').o"
    g++ $flags -I "$root" -I "$root/platform/dos/include" -c "$f" -o "$o" || { echo "$f: does not compile freestanding"; status=1; continue; }
    # A posix/ folder holds the POSIX target's take on an operation whose
    # DOS one lies in dos/ beside it: it compiles, the DOS one is linked.
    [[ "$f" == */posix/* ]] && continue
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
