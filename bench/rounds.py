#!/usr/bin/env python3
"""Runs contenders in interleaved rounds and prints, for each figure, the median and the range,
and each contender's figures beside the anchor's as the median of the ratios of one round
(a ratio taken within one round holds while the machine's load drifts between rounds).
Odd rounds run the contenders in the order given, even rounds in the reverse order, so that
none always runs first on a cold cache or last on a warm one. The load (the load averages of
/proc/loadavg) is printed before and after: the figures of a loaded machine say so.

Each contender is NAME=COMMAND, the command run by /bin/sh. Its wall time and CPU time (user
and system, of it and every thread and child it waited for) are measured from outside, as
wall_ms and cpu_ms. A command that measures itself prints lines "figure NAME VALUE" on its
standard output; those figures are taken instead of the wall and CPU times (a start-up is
timed by its poller, a benchmark by its own clock). Every other line it prints is dropped.
The first contender is the anchor unless --anchor NAME says otherwise; --ratio
LABEL=NAME.FIGURE/NAME.FIGURE adds the ratio of two figures of any contenders, round by round.
    bench/rounds.py [--rounds N] [--anchor NAME] [--ratio ...] [--title TEXT] NAME=COMMAND...
Prints one line per contender and figure:
    NAME FIGURE median MEDIAN min MIN max MAX ratio MEDIAN_RATIO (RATIO_MIN-RATIO_MAX)
and a line "rounds N load BEFORE -> AFTER". The exit status is 1 when a command failed.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def run(command):
    """Runs one command; answers its figures, or None when it failed."""
    start = time.monotonic()
    child = subprocess.Popen(["/bin/sh", "-c", command], stdout=subprocess.PIPE)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.monotonic() - start) * 1000.0
    if os.waitstatus_to_exitcode(status) != 0:
        return None
    figures = {}
    for line in out.decode(errors="replace").splitlines():
        words = line.split()
        if len(words) == 3 and words[0] == "figure":
            try:
                figures[words[1]] = float(words[2])
            except ValueError:
                pass
    if not figures:
        figures = {"wall_ms": wall, "cpu_ms": (usage.ru_utime + usage.ru_stime) * 1000.0}
    return figures


def main():
    parser = argparse.ArgumentParser(add_help=True, usage=__doc__)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--anchor")
    parser.add_argument("--title", default="")
    parser.add_argument("--ratio", action="append", default=[])
    parser.add_argument("contenders", nargs="+")
    args = parser.parse_args()
    if args.rounds < 1:
        sys.stderr.write("rounds: at least one\n")
        return 2
    contenders = []
    for text in args.contenders:
        name, sep, command = text.partition("=")
        if not sep or not name or not command:
            sys.stderr.write("contender not NAME=COMMAND: %s\n" % text)
            return 2
        contenders.append((name, command))
    names = [name for name, _ in contenders]
    anchor = args.anchor or names[0]
    if anchor not in names:
        sys.stderr.write("no contender named %s\n" % anchor)
        return 2
    before = load()
    results = {name: [] for name in names}  # per contender, one figure dict per round
    failed = False
    for round_no in range(args.rounds):
        order = contenders if round_no % 2 == 0 else list(reversed(contenders))
        for name, command in order:
            figures = run(command)
            if figures is None:
                sys.stderr.write("round %d: %s failed\n" % (round_no + 1, name))
                failed = True
                figures = {}
            results[name].append(figures)
    after = load()
    if args.title:
        print(args.title)
    for name in names:
        keys = []
        for figures in results[name]:
            keys += [k for k in figures if k not in keys]
        for key in keys:
            values = [f[key] for f in results[name] if key in f]
            if not values:
                continue
            line = "%-14s %-16s median %10.3f min %10.3f max %10.3f" % (
                name, key, statistics.median(values), min(values), max(values))
            ratios = [mine[key] / theirs[key] for mine, theirs in zip(results[name], results[anchor])
                      if key in mine and key in theirs and theirs[key] > 0]
            if name != anchor and ratios:
                line += "  x %s %6.2f (%.2f-%.2f)" % (anchor, statistics.median(ratios), min(ratios), max(ratios))
            print(line)
    for text in args.ratio:
        label, _, spec = text.partition("=")
        top, _, bottom = spec.partition("/")
        (a, _, ka), (b, _, kb) = top.partition("."), bottom.partition(".")
        if a not in results or b not in results:
            sys.stderr.write("ratio of unknown contenders: %s\n" % text)
            failed = True
            continue
        ratios = [x[ka] / y[kb] for x, y in zip(results[a], results[b]) if ka in x and kb in y and y[kb] > 0]
        if ratios:
            print("%-31s ratio  %6.2f (%.2f-%.2f)" % (label, statistics.median(ratios), min(ratios), max(ratios)))
    print("rounds %d, order alternated; load %s -> %s (a shared machine: other work ran beside)" % (
        args.rounds, before, after))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
