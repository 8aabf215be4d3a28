#!/bin/sh
# Installs the build into a fresh prefix and checks what a user gets: the
# three programs, a manual page for each that renders without a warning,
# and a bookpack that packs a book with the viewer installed beside it.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/install-check.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in bookview bookpack runpick; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || fail "share/man/man1/$program.1 is not installed"
    for device in utf8 ascii; do
        warnings=$(groff -man -T$device -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$program.1 renders with warnings on $device: $warnings"
    done
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man -l $program.1 shows no NAME"
done
[ -f "$prefix/share/doc/bookview/book-format.md" ] || fail "the book format is not installed"

# The installed bookpack finds the installed viewer beside itself.
"$prefix/bin/bookpack" -o "$prefix/sample" "$prefix/share/doc/bookview/sample.book"
"$prefix/bin/bookpack" --dump "$prefix/sample" | grep -q '^title ' || fail "the packed book does not dump"
echo "installed and checked in $prefix"
