#!/usr/bin/env python3
"""Chooses the 128 phrases with which book text is packed, and prints
book/phrase_table.cpp.

The table is part of the book image format: books packed with one table
show garbage with another. This script records how the table was made; it
is not run by the build. See docs/phrase-table.md.

Usage: tools/make_phrase_table.py [FILE...] > book/phrase_table.cpp
Without files it reads the default corpus listed below (text files as they
are, HTML manuals with their tags removed and their paragraphs wrapped).

Method. A line is packed by an optimal parse: every byte is either a
character (one byte) or a phrase code (one byte standing for 2..6
characters), and the parse with the fewest bytes is taken. Phrases never
cross a line end. The corpus is weighed as equal parts: the licence texts
count as one part and each manual as one, so that no single text decides
the table, and a phrase must occur in at least MIN_PARTS of the parts (this
keeps out words that only one manual uses, such as its program's name).

The table is grown greedily: each round parses the corpus with the phrases
chosen so far and, for every substring of 2..6 characters that starts and
ends on a boundary of that parse, adds up what replacing the covered codes
by one code would save; the best few of these candidates are then measured
exactly (re-parsing the lines that hold them) and the one saving most is
taken. After 128 rounds, exchange rounds drop the phrase that saves least
and take the best new candidate instead, as long as the corpus shrinks.
"""
import html.parser
import os
import re
import sys
import textwrap
from collections import defaultdict

TABLE_SIZE = 128
MIN_LEN, MAX_LEN = 2, 6
EXACT_TRIES = 6          # candidates measured exactly per round
EXCHANGE_ROUNDS = 24
MIN_PARTS = 5            # of the 7 parts of the default corpus

DEFAULT_CORPUS = (
    ["/usr/share/common-licenses/" + n for n in (
        "Apache-2.0", "Artistic", "BSD", "CC0-1.0", "GFDL-1.2", "GFDL-1.3",
        "GPL-1", "GPL-2", "GPL-3", "LGPL-2", "LGPL-2.1", "LGPL-3",
        "MPL-1.1", "MPL-2.0")]
    + ["/usr/share/doc/" + n for n in (
        "bzip2/manual.html", "ninja-build/manual.html", "bc/bc.html",
        "time/time.html", "python3/python-policy.html",
        "valgrind/html/manual-core.html")]
)

# Characters a phrase may hold: printable ASCII except "~", the usual
# hidden character of the books.
PHRASE_CHARS = set(chr(c) for c in range(32, 127)) - {"~"}


class TextOfHtml(html.parser.HTMLParser):
    """The visible text of an HTML page as paragraphs: (preformatted, text)."""
    BLOCKS = {"p", "div", "br", "li", "h1", "h2", "h3", "h4", "tr", "pre",
              "dt", "dd", "table", "blockquote", "title"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.paragraphs = [(False, "")]
        self.skip = 0
        self.pre = 0

    def new_paragraph(self):
        self.paragraphs.append((self.pre > 0, ""))

    def handle_starttag(self, tag, attrs):
        self.skip += tag in ("script", "style")
        self.pre += tag == "pre"
        if tag in self.BLOCKS:
            self.new_paragraph()

    def handle_endtag(self, tag):
        self.skip -= tag in ("script", "style")
        self.pre -= tag == "pre"
        if tag in self.BLOCKS:
            self.new_paragraph()

    def handle_data(self, data):
        if not self.skip:
            pre, text = self.paragraphs[-1]
            self.paragraphs[-1] = (pre, text + data)


def lines_of(path):
    """A text file's lines; an HTML manual's paragraphs wrapped at 76
    columns, its preformatted parts (examples) as they stand."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if not path.endswith(".html"):
        return text.expandtabs(8).splitlines()
    parser = TextOfHtml()
    parser.feed(text)
    lines = []
    for pre, para in parser.paragraphs:
        if pre:
            lines.extend(para.expandtabs(8).strip("\n").splitlines())
        elif para.split():
            lines.extend(textwrap.wrap(" ".join(para.split()), 76))
        lines.append("")
    return lines


def part_of(path):
    return "licences" if "/common-licenses/" in path else path


def corpus_lines(paths):
    """The corpus as (piece, part) pairs: characters no phrase can hold
    split a line into pieces."""
    outside = "[^" + re.escape("".join(sorted(PHRASE_CHARS))) + "]"
    pieces = []
    for path in paths:
        for line in lines_of(path):
            for piece in re.split(outside, line.rstrip()):
                if piece:
                    pieces.append((piece, part_of(path)))
    return pieces


def parse(line, table):
    """Optimal parse: (byte count, boundary positions of the chosen tokens)."""
    n = len(line)
    cost = [0] * (n + 1)
    step = [1] * (n + 1)
    for i in range(n - 1, -1, -1):
        best, best_len = cost[i + 1] + 1, 1
        for length in range(MIN_LEN, min(MAX_LEN, n - i) + 1):
            if line[i:i + length] in table and cost[i + length] + 1 < best:
                best, best_len = cost[i + length] + 1, length
        cost[i], step[i] = best, best_len
    bounds, i = [0], 0
    while i < n:
        i += step[i]
        bounds.append(i)
    return cost[0], bounds


class Corpus:
    def __init__(self, paths):
        pieces = corpus_lines(paths)
        self.lines = [p for p, _ in pieces]
        parts = sorted(set(part for _, part in pieces))
        self.part = [parts.index(part) for _, part in pieces]
        self.part_count = len(parts)
        self.plain = sum(len(line) for line in self.lines)
        size = [0] * len(parts)
        for line, k in zip(self.lines, self.part):
            size[k] += len(line)
        # Each part weighs as much as an equal share of the whole corpus.
        self.weight = [self.plain / len(parts) / n for n in size]
        self.line_index = {}

    def holders(self, phrase):
        if phrase not in self.line_index:
            self.line_index[phrase] = [i for i, line in enumerate(self.lines) if phrase in line]
        return self.line_index[phrase]

    def common_enough(self, phrase):
        return len(set(self.part[i] for i in self.holders(phrase))) >= MIN_PARTS

    def parse_all(self, table):
        results = [parse(line, table) for line in self.lines]
        return [c for c, _ in results], [b for _, b in results]

    def weighed(self, costs):
        return sum(c * self.weight[k] for c, k in zip(costs, self.part))

    def estimated_gains(self, boundaries, table):
        """What each substring would save where it fits the current parse."""
        gains = defaultdict(float)
        for line, bounds, k in zip(self.lines, boundaries, self.part):
            index = {pos: j for j, pos in enumerate(bounds)}
            for j, start in enumerate(bounds):
                for length in range(MIN_LEN, MAX_LEN + 1):
                    end_j = index.get(start + length)
                    if end_j is not None and end_j - j > 1:
                        gains[line[start:start + length]] += (end_j - j - 1) * self.weight[k]
        for phrase in table:
            gains.pop(phrase, None)
        return gains

    def exact_gain(self, phrase, costs, table):
        trial = table | {phrase}
        return sum((costs[i] - parse(self.lines[i], trial)[0]) * self.weight[self.part[i]]
                   for i in self.holders(phrase))

    def best_candidate(self, table, costs, boundaries):
        gains = self.estimated_gains(boundaries, table)
        ranked = (p for p in sorted(gains, key=lambda p: (-gains[p], p)) if self.common_enough(p))
        tries = [p for _, p in zip(range(EXACT_TRIES), ranked)]
        return max((self.exact_gain(p, costs, table), p) for p in tries)


def main():
    paths = sys.argv[1:] or [p for p in DEFAULT_CORPUS if os.path.exists(p)]
    corpus = Corpus(paths)

    table = set()
    costs, boundaries = corpus.parse_all(table)
    while len(table) < TABLE_SIZE:
        gain, phrase = corpus.best_candidate(table, costs, boundaries)
        table.add(phrase)
        costs, boundaries = corpus.parse_all(table)
        print(f"{len(table):3} {phrase!r:10} saves {gain:8.0f}  total {corpus.weighed(costs):.0f}",
              file=sys.stderr)

    for _ in range(EXCHANGE_ROUNDS):
        saved = defaultdict(float)
        for line, bounds, k in zip(corpus.lines, boundaries, corpus.part):
            for a, b in zip(bounds, bounds[1:]):
                if b - a > 1:
                    saved[line[a:b]] += (b - a - 1) * corpus.weight[k]
        weakest = min(table, key=lambda p: (saved[p], p))
        trial = table - {weakest}
        trial_costs, trial_bounds = corpus.parse_all(trial)
        _, phrase = corpus.best_candidate(trial, trial_costs, trial_bounds)
        trial.add(phrase)
        new_costs, new_bounds = corpus.parse_all(trial)
        if corpus.weighed(new_costs) >= corpus.weighed(costs):
            break
        print(f"exchange {weakest!r} for {phrase!r}: total {corpus.weighed(new_costs):.0f}",
              file=sys.stderr)
        table, costs, boundaries = trial, new_costs, new_bounds

    print(f"corpus {corpus.plain} characters in {len(corpus.lines)} pieces of "
          f"{corpus.part_count} parts, packed {sum(costs)} bytes "
          f"({100.0 * sum(costs) / corpus.plain:.1f}%)", file=sys.stderr)
    write_table(sorted(table))


def c_char(ch):
    return "'\\''" if ch == "'" else "'\\\\'" if ch == "\\" else f"'{ch}'"


def write_table(phrases):
    out = sys.stdout
    out.write("// The phrase table with which book text is packed: byte 127 + e stands\n")
    out.write("// for entry e. Made by tools/make_phrase_table.py (docs/phrase-table.md);\n")
    out.write("// it is part of the book image format, so it never changes.\n")
    out.write('#include "book/phrase_table.h"\n\n')
    out.write("const PhraseTable phrase_table = {{\n")
    for e, phrase in enumerate(phrases):
        chars = ", ".join(c_char(ch) for ch in phrase)
        out.write(f"    {{{len(phrase)}, {{{chars}}}}},   // {127 + e:3}: \"{phrase}\"\n")
    out.write("}};\n")


if __name__ == "__main__":
    main()
