#!/bin/sh
# Installs the build into a fresh prefix and checks what a user gets: the
# viewer and bookpack among the programs, runpick with the documentation
# (never a menu of bin/), a manual page for each that renders without a
# warning and names the installed paths, a guide book and a --help that
# point to the installed documentation, a bookpack that packs a book
# with the viewer installed beside it, and a viewer that shows a book file
# through that bookpack.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/install-check.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
doc="$prefix/share/doc/bookview"
for program in bookview bookpack; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
[ ! -e "$prefix/bin/runpick" ] || fail "runpick is installed in bin/, where it would offer every program"
[ -x "$doc/runpick" ] || fail "runpick is not installed with the documentation"
"$doc/runpick" --version </dev/null | grep -q '^runpick ' || fail "the installed runpick does not run"
for program in bookview bookpack runpick; do
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || fail "share/man/man1/$program.1 is not installed"
    for device in utf8 ascii; do
        warnings=$(groff -man -T$device -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$program.1 renders with warnings on $device: $warnings"
    done
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man -l $program.1 shows no NAME"
    ! grep -q /usr/local "$page" || fail "$program.1 names /usr/local, not the installed paths"
    grep -q "$doc/" "$page" || fail "$program.1 does not name $doc"
done
grep -q "$doc/runpick" "$prefix/share/man/man1/runpick.1" || fail "runpick.1 does not say where runpick lies"

# The guide book and --help point to the installed documentation.
"$prefix/bin/bookpack" --dump "$prefix/bin/bookview" | grep -q "$doc/book-format.md" ||
    fail "the installed guide does not name $doc/book-format.md"
help=$("$prefix/bin/bookview" --help </dev/null)
echo "$help" | grep -q "$prefix/share/man/man1/bookview.1" || fail "bookview --help does not name the installed page"
echo "$help" | grep -q "$doc/book-format.md" || fail "bookview --help does not name the installed book format"
[ -f "$prefix/share/doc/bookview/book-format.md" ] || fail "the book format is not installed"
[ -f "$prefix/share/bookview/HELP.DOC" ] || fail "the viewer's help file is not installed"

# The installed bookpack finds the installed viewer beside itself.
"$prefix/bin/bookpack" -o "$prefix/sample" "$prefix/share/doc/bookview/sample.book"
"$prefix/bin/bookpack" --dump "$prefix/sample" | grep -q '^title ' || fail "the packed book does not dump"
# The installed viewer hands a book file to the bookpack beside it, not to
# one on PATH: the book it runs, named after the source, says it needs a
# terminal.
shown=$(PATH=/nonexistent "$prefix/bin/bookview" "$prefix/share/doc/bookview/sample.book" </dev/null 2>&1 || true)
echo "$shown" | grep -q "^sample: needs a terminal" || fail "bookview FILE does not run the book: $shown"
echo "installed and checked in $prefix"
