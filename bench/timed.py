#!/usr/bin/env python3
"""Runs a command several times, its output discarded, and prints the median wall time and
the median CPU time (user and system, of the command and every thread and child it had) in
milliseconds: "WALL_MS CPU_MS". The benchmark scripts time the anchors (find, ls, du) with it.
    bench/timed.py ROUNDS COMMAND [ARGUMENT...]
"""
import os
import statistics
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    rounds = int(sys.argv[1])
    command = sys.argv[2:]
    walls, cpus = [], []
    for _ in range(rounds):
        start = time.monotonic()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        walls.append((time.monotonic() - start) * 1000.0)
        cpus.append((usage.ru_utime + usage.ru_stime) * 1000.0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.stderr.write("%s failed\n" % " ".join(command))
            return 1
    print("%.1f %.1f" % (statistics.median(walls), statistics.median(cpus)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
