#!/usr/bin/env bash
# Runs one libFuzzer target on its seeds and kept regression inputs;
# tools/run_fuzzer.sh --help tells more.
set -euo pipefail
usage() {
  cat <<'EOF'
Usage: tools/run_fuzzer.sh TARGET SEEDS WORK SECONDS RECORDED_DIR REGRESSIONS RUNS
       tools/run_fuzzer.sh -h | --help

Runs one libFuzzer target on the recorded seed corpus and the target's kept
regression inputs (REGRESSIONS: <name>_fuzz_regressions/ beside its source).
  Gate (default): each regression input once, then every seed and regression input
    with a fixed seed, and RUNS mutated inputs after them (0 by default: a
    mutating run's path depends on more than its seed, addresses and timing among
    them, so it stays out of the gate). The same commit gives the same result on
    every run. Mutations guided by compared operands are off here: those operands
    include addresses, which differ from process to process.
  ZORV_FUZZ_RANDOM=1: a random seed for SECONDS seconds, to find new inputs. A
    failing input is written to WORK/artifacts/; copy it into REGRESSIONS so that
    every later gate runs it.
A crash, a sanitizer report, a hang of one input (over 10 s) or an input that
needs more than 2 GB fails the run.
EOF
}
hint() {
  echo "run_fuzzer.sh: $1" >&2
  echo "run_fuzzer.sh --help tells its usage" >&2
  exit 2
}
case "${1-}" in
  -h|--help) usage; exit 0 ;;
  -*) hint "unknown option $1" ;;
esac
[ $# -eq 7 ] || hint "give TARGET SEEDS WORK SECONDS RECORDED_DIR REGRESSIONS RUNS ($# given)"
target=$1
seeds=$2
work=$3
seconds=$4
recorded=$5
regressions=$6
runs=$7
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$seeds" ]; then
  "$here/fuzz_seeds.sh" "$recorded" "$seeds.tmp.$$"
  mv -T "$seeds.tmp.$$" "$seeds" 2>/dev/null || rm -rf "$seeds.tmp.$$"
fi
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
limits=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/")
corpora=("$work/corpus" "$seeds")
if [ -d "$regressions" ]; then
  kept=("$regressions"/*)
  if [ -e "${kept[0]}" ]; then
    echo "== regression inputs of $(basename "$target"): ${#kept[@]}"
    "$target" "${limits[@]}" "${kept[@]}"
  fi
  corpora+=("$regressions")
fi
if [ "${ZORV_FUZZ_RANDOM:-0}" != "0" ]; then
  exec "$target" "${limits[@]}" -seed=0 -max_total_time="$seconds" -print_final_stats=1 "${corpora[@]}"
fi
exec "$target" "${limits[@]}" -seed=1 -runs="$runs" -use_cmp=0 -reload=0 -print_final_stats=1 "${corpora[@]}"
