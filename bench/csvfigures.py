#!/usr/bin/env python3
"""Turns the CSV of a Google Benchmark program (--benchmark_format=csv, on standard input)
into the "figure NAME VALUE" lines bench/rounds.py reads, so that a benchmark program can be
one contender of interleaved rounds.
    PROGRAM --benchmark_format=csv | bench/csvfigures.py FIGURE=BENCHMARK_PREFIX:COLUMN...
FIGURE is the name printed, BENCHMARK_PREFIX the start of the benchmark's name (BM_FullRepaint)
and COLUMN a column of the CSV (real_time, cpu_time or a counter). Exits 1 when one is missing.
"""
import csv
import sys


def main():
    wanted = []
    for text in sys.argv[1:]:
        figure, _, spec = text.partition("=")
        prefix, _, column = spec.rpartition(":")
        if not figure or not prefix or not column:
            sys.stderr.write(__doc__)
            return 2
        wanted.append((figure, prefix, column))
    rows = list(csv.reader(line for line in sys.stdin if line.strip()))
    header = next((r for r in rows if r and r[0] == "name"), None)
    if header is None:
        sys.stderr.write("csvfigures: no CSV header\n")
        return 1
    missing = False
    for figure, prefix, column in wanted:
        row = next((r for r in rows if r and r[0].startswith(prefix)), None)
        if row is None or column not in header or not row[header.index(column)]:
            sys.stderr.write("csvfigures: no %s of %s\n" % (column, prefix))
            missing = True
            continue
        print("figure %s %s" % (figure, row[header.index(column)]))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
