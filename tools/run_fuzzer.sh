#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time on the recorded seed corpus.
# A crash, a sanitizer report, a hang of one input (over 10 s) or an input that
# needs more than 2 GB fails the run. Usage: run_fuzzer.sh TARGET SEEDS WORK SECONDS RECORDED_DIR
set -euo pipefail
target=$1
seeds=$2
work=$3
seconds=$4
recorded=$5
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$seeds" ]; then
  "$here/fuzz_seeds.sh" "$recorded" "$seeds.tmp.$$"
  mv "$seeds.tmp.$$" "$seeds" 2>/dev/null || rm -rf "$seeds.tmp.$$"
fi
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
