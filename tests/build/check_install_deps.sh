#!/bin/sh
# tools/install-deps.sh with some tools hidden from its PATH, as on a fresh
# machine. Without apt-get: nothing missing is silent and 0; a tool only the
# tests need is named and 0 (those tests are skipped); a tool the build
# needs is named and 1. With apt-get (a stub that records what it is asked
# for and "installs" the hidden tools): it asks for exactly the missing
# packages, goes on, and ends 0 with nothing left missing.
# Usage: check_install_deps.sh SOURCE_DIR
set -eu
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/deps-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install-deps check: $*" >&2; exit 1; }

tools="sh c++ g++ cc gcc as ld cmake make tmux python3 file groff man clang++ clang nasm dosbox qemu-system-i386 mcopy mktemp rm sed head uname id cat"
for t in $tools; do
    command -v "$t" >/dev/null || { echo "skipped: $t is not installed"; exit 77; }
done

# The package each hideable tool comes in, as the script's table names it.
package_of() {
    case $1 in
        groff) echo groff-base ;;
        man) echo man-db ;;
        *) echo "$1" ;;
    esac
}

# A bin folder of the tools, without the ones named; with "apt", also a
# stub apt-get (and sudo) that logs its words to $bin.log and, for install,
# links each hidden tool of a named package back into the folder.
bin_without() {   # apt|noapt hidden-tools...
    apt=$1
    shift
    dir="$work/bin-$apt-$(echo "$*" | tr ' +' '_p')"
    mkdir -p "$dir" "$dir.hidden"
    for t in $tools; do
        p=$(command -v "$t")
        case " $* " in
            *" $t "*) echo "$t $p" >> "$dir.hidden/$(package_of "$t")" ;;
            *) ln -sf "$p" "$dir/$t" ;;
        esac
    done
    if [ "$apt" = apt ]; then
        cat > "$dir/apt-get" <<EOF
#!/bin/sh
echo "\$*" >> "$dir.log"
[ "\$1" = install ] || exit 0
for word in "\$@"; do
    [ -f "$dir.hidden/\$word" ] || continue
    while read -r tool path; do $(command -v ln) -sf "\$path" "$dir/\$tool"; done < "$dir.hidden/\$word"
done
EOF
        printf '#!/bin/sh\nexec "$@"\n' > "$dir/sudo"
        chmod +x "$dir/apt-get" "$dir/sudo"
    fi
    echo "$dir"
}

run_case() {   # apt|noapt hidden-tools expected-code expected-text
    bin=$(bin_without $1 $2)
    set +e
    said=$(PATH="$bin" "$bin/sh" "$source/tools/install-deps.sh" 2>&1)
    code=$?
    set -e
    [ "$code" = "$3" ] || fail "$1, without '$2': exit code $code, not $3; it said: $said"
    if [ -z "$4" ]; then
        [ -z "$said" ] || fail "$1, without '$2': said '$said', nothing expected"
    else
        echo "$said" | grep -q "$4" || fail "$1, without '$2': '$4' not in: $said"
    fi
}

# After a case with the stub apt-get: what it was asked to install.
check_asked() {   # hidden-tools expected-packages
    asked=$(sed -n 's/^install -y -qq //p' "$bin.log" 2>/dev/null | tr '\n' ';')
    [ "$asked" = "${2:+$2;}" ] || fail "apt, without '$1': asked to install '$asked', not '$2'"
}

run_case noapt "" 0 ""
run_case noapt "clang++ clang" 0 "clang++ (the sanitized fuzzers and soak) (clang)"
run_case noapt "tmux" 0 "the tests that need these are skipped"
run_case noapt "cmake" 1 "install these by hand"

for hidden in "" "dosbox" "tmux nasm" "cmake groff dosbox"; do
    run_case apt "$hidden" 0 "${hidden:+Installing:}"
    packages=""
    for t in $hidden; do packages="$packages${packages:+ }$(package_of "$t")"; done
    check_asked "$hidden" "$packages"
done
echo "install-deps.sh checks the tools themselves and installs what is missing"
