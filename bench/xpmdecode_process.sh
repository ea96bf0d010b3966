#!/usr/bin/env bash
# Whole-process comparison: xpmdecode decoding the picture, beside the same program only
# reading and copying the file (xpmdecode --read-copy), run alternately the same number of
# times. Prints the median wall time of each, their ratio, and the peak memory and page
# faults of one run of each (from /usr/bin/time -v).
#
# Usage: bench/xpmdecode_process.sh XPMDECODE [PICTURE] [RUNS]
set -euo pipefail
decoder=${1:?usage: xpmdecode_process.sh XPMDECODE [PICTURE] [RUNS]}
picture=${2:-$(dirname "$0")/../app/picture.xpm}
runs=${3:-41}

now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

decode_times=()
floor_times=()
"$decoder" "$picture" >/dev/null  # warm the page cache and the binary
for ((i = 0; i < runs; i++)); do
  t0=$(now_ns); "$decoder" "$picture" >/dev/null; t1=$(now_ns)
  "$decoder" --read-copy "$picture" >/dev/null; t2=$(now_ns)
  decode_times+=($(( (t1 - t0) / 1000 )))
  floor_times+=($(( (t2 - t1) / 1000 )))
done
decode_us=$(printf '%s\n' "${decode_times[@]}" | median)
floor_us=$(printf '%s\n' "${floor_times[@]}" | median)

profile() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident/ {rss=$2} /Minor \(reclaiming/ {minor=$2}
                END {printf "peak %s KB, %s minor page faults", rss, minor}'
}
echo "xpmdecode:            median ${decode_us} us over ${runs} runs; $(profile "$decoder" "$picture")"
echo "read and copy (floor): median ${floor_us} us over ${runs} runs; $(profile "$decoder" --read-copy "$picture")"
awk -v d="$decode_us" -v f="$floor_us" 'BEGIN {printf "ratio: %.2f x the floor\n", d / f}'
