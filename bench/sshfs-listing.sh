#!/bin/sh
# Listing a directory of COUNT entries (10^4 by default) on a network drive: sshfs through an
# SSH server on 127.0.0.1 that this script starts with its own keys, configuration and port.
# The program's full rescan to the sorted, laid-out listing (build/bench/scan_bench, the mean
# of its three rescans in one process) beside ls -l on the same mount, in ROUNDS interleaved
# rounds (order alternated), with the median and range of each and the load. sshfs keeps its
# default caches, as a user's mount does; SSHFS_OPTIONS adds options (dir_cache=no: every
# listing goes to the server).
#   bench/sshfs-listing.sh BUILD_DIR TMPDIR [ROUNDS] [COUNT]     (needs root for sshd)
set -eu
build=${1:?usage: sshfs-listing.sh BUILD_DIR TMPDIR [ROUNDS] [COUNT]}
tmp=${2:?usage: sshfs-listing.sh BUILD_DIR TMPDIR [ROUNDS] [COUNT]}
rounds=${3:-7}
count=${4:-10000}
here=$(cd "$(dirname "$0")" && pwd)
for tool in /usr/sbin/sshd sshfs ssh-keygen fusermount3 python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/ostrel.sh installs it)" >&2; exit 2; }
done
cmake --build "$build" --target scan_bench >/dev/null
bench=$build/bench/scan_bench

mkdir -p "$tmp"
work=$(mktemp -d "$tmp/sshfs-bench.XXXXXX")
server_pid=
cleanup() {
  fusermount3 -u "$work/mnt" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkdir -p "$work/server" "$work/mnt" /run/sshd
ssh-keygen -q -t ed25519 -N '' -f "$work/hostkey"
ssh-keygen -q -t ed25519 -N '' -f "$work/userkey"
cp "$work/userkey.pub" "$work/authorized_keys"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $work/hostkey
AuthorizedKeysFile $work/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin yes
PidFile $work/sshd.pid
Subsystem sftp internal-sftp
CONFIG
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
server_pid=$!
python3 - "$port" <<'WAIT'
import socket, sys, time
for _ in range(250):
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2).close()
        sys.exit(0)
    except OSError:
        time.sleep(0.02)
sys.exit(1)
WAIT
"$here/make-tree.sh" "$work/server" "$count" >/dev/null
sshfs -p "$port" -o "IdentityFile=$work/userkey,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes${SSHFS_OPTIONS:+,$SSHFS_OPTIONS}" \
  "$(id -un)@127.0.0.1:$work/server" "$work/mnt"
dir=$work/mnt/entries-$count
ls -l "$dir" >/dev/null  # the same warm caches for both

scan_round() {
  out=$work/scan.csv
  OSTREL_BENCH_DIR=$dir "$bench" --benchmark_format=csv --benchmark_filter=FullRescan >"$out" 2>/dev/null
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == "real_time") r = i; if ($i == "cpu_ms") c = i; if ($i == "entries") e = i }; next }
    /BM_FullRescan/ { print $r, $c, $e; exit }' "$out"
}
ls_round() { "$here/timed.py" 1 ls -l "$dir"; }

echo "listing $count entries over sshfs on 127.0.0.1 (options: ${SSHFS_OPTIONS:-default}), $rounds rounds; load: $(uptime | sed 's/.*load average: //')"
printf '%-6s %10s %10s %10s %10s %8s\n' round ls_ms ls_cpu scan_ms scan_cpu entries
results=$work/results
: >"$results"
r=1
while [ "$r" -le "$rounds" ]; do
  if [ $((r % 2)) -eq 1 ]; then
    l=$(ls_round); s=$(scan_round)
  else
    s=$(scan_round); l=$(ls_round)
  fi
  echo "$r $l $s" | tee -a "$results" | awk '{ printf "%-6s %10.1f %10.1f %10.1f %10.1f %8d\n", $1, $2, $3, $4, $5, $6 }'
  r=$((r + 1))
done
python3 - "$results" <<'SUMMARY'
import statistics, sys
rows = [list(map(float, line.split()[1:])) for line in open(sys.argv[1]) if line.strip()]
for name, column in (("ls -l wall", 0), ("ls -l cpu", 1), ("rescan wall", 2), ("rescan cpu", 3)):
    values = [row[column] for row in rows]
    print("%-12s median %8.1f ms  range %8.1f .. %8.1f" % (name, statistics.median(values), min(values), max(values)))
ratios = [row[2] / row[0] for row in rows]
print("rescan / ls -l (wall, per round): median %.2f  range %.2f .. %.2f" % (statistics.median(ratios), min(ratios), max(ratios)))
SUMMARY
echo "load after: $(uptime | sed 's/.*load average: //')"
