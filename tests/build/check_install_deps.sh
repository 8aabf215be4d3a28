#!/bin/sh
# tools/install-deps.sh on machines without apt-get and dpkg: each case runs
# it with a PATH that holds the usual tools but hides some, and checks what
# it says and its exit code. Nothing missing: silent, 0. A tool only tests
# need: named, 0 (those tests are skipped). A tool the build needs: named, 1.
# Usage: check_install_deps.sh SOURCE_DIR
set -eu
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/deps-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install-deps check: $*" >&2; exit 1; }

tools="sh c++ g++ cc gcc as ld cmake make tmux python3 groff man clang++ clang nasm dosbox qemu-system-i386 mcopy mktemp rm sed head uname id cat"
for t in $tools; do
    command -v "$t" >/dev/null || { echo "skipped: $t is not installed"; exit 77; }
done

# A bin folder of the tools, without the ones named.
bin_without() {
    dir="$work/bin-$(echo "$*" | tr ' +' '_p')"
    mkdir -p "$dir"
    for t in $tools; do
        case " $* " in *" $t "*) continue ;; esac
        p=$(command -v "$t") && ln -sf "$p" "$dir/$t"
    done
    echo "$dir"
}

run_case() {   # hidden-tools expected-code expected-text
    bin=$(bin_without $1)
    set +e
    said=$(PATH="$bin" "$bin/sh" "$source/tools/install-deps.sh" 2>&1)
    code=$?
    set -e
    [ "$code" = "$2" ] || fail "without '$1': exit code $code, not $2; it said: $said"
    if [ -z "$3" ]; then
        [ -z "$said" ] || fail "without '$1': said '$said', nothing expected"
    else
        echo "$said" | grep -q "$3" || fail "without '$1': '$3' not in: $said"
    fi
}

run_case "" 0 ""
run_case "clang++ clang" 0 "clang++ (the sanitized fuzzers and soak) (clang)"
run_case "tmux" 0 "the tests that need these are skipped"
run_case "cmake" 1 "install these by hand"
echo "install-deps.sh checks the tools themselves"
