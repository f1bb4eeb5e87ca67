#!/usr/bin/env python3
"""Start to first painted screen of a terminal program (nnn, mc) in tmux, measured the same
way each round: one tmux server in control mode, which reports every byte a pane writes as
it comes (no polling, no process per poll). The clock starts when the window is asked for
and stops when the program's output holds NAME, an entry the first screen shows. Prints the
best and the median of ROUNDS in milliseconds: "BEST_MS MEDIAN_MS".
    bench/termpaint.py ROUNDS NAME COMMAND [ARGUMENT...]
"""
import os
import queue
import re
import shlex
import statistics
import subprocess
import sys
import threading
import time

OCTAL = re.compile(rb"\\([0-7]{3})")


def decoded(data):
    return OCTAL.sub(lambda m: bytes([int(m.group(1), 8)]), data)


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    rounds = int(sys.argv[1])
    name = sys.argv[2].encode()
    command = " ".join(shlex.quote(a) for a in sys.argv[3:])
    socket = "ostrel-termpaint-%d" % os.getpid()
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
    subprocess.run(tmux + ["new-session", "-d", "-s", "bench", "-x", "160", "-y", "48", "sleep 100000"], check=True)
    control = subprocess.Popen(tmux + ["-C", "attach", "-t", "bench"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, bufsize=0)
    lines = queue.Queue()

    def read():
        for line in control.stdout:
            lines.put((time.monotonic(), line))
        lines.put((time.monotonic(), None))

    threading.Thread(target=read, daemon=True).start()
    times = []
    try:
        time.sleep(0.3)
        while not lines.empty():
            lines.get()
        for _ in range(rounds):
            start = time.monotonic()
            control.stdin.write(b"new-window " + shlex.quote(command).encode() + b"\n")
            seen = b""
            stop = None
            while stop is None:
                when, line = lines.get(timeout=20)
                if line is None:
                    raise RuntimeError("tmux ended")
                if line.startswith(b"%output "):
                    seen += decoded(line.split(b" ", 2)[2])
                    if name in seen:
                        stop = when
            times.append((stop - start) * 1000.0)
            control.stdin.write(b"kill-window\n")
            time.sleep(0.2)
            while not lines.empty():
                lines.get()
    finally:
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)
        control.wait()
    print("%.1f %.1f" % (min(times), statistics.median(times)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
