#!/usr/bin/env bash
# truth_replay's command line: each wrong one refused with its reason named on the
# first line, the hint to --help on the second, exit status 2, before any file is read.
#   truth_options_test.sh TRUTH_REPLAY
set -uo pipefail
tool=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Each case: the arguments (one word each, split at blanks), then the expected first line.
cases=(
  "--match|--match needs a value"
  "--match --summary|--match needs a value"
  "--worst|--worst needs a value"
  "--worst x --match d|--worst x: a whole number of cycles from 1 to 100000"
  "--worst -3 --match d|--worst -3: a whole number of cycles from 1 to 100000"
  "--worst --match d|--worst --match: a whole number of cycles from 1 to 100000"
  "--team --match d|--team needs a value"
  "--worst 0 --match d|--worst 0: a whole number of cycles from 1 to 100000"
  "--worst +5 --match d|--worst +5: a whole number of cycles from 1 to 100000"
  "--trace 20-10 --match d|--trace 20-10: FROM-TO, two times, the second not before the first (--trace 100-200)"
  "--trace 1-2x --match d|--trace 1-2x: FROM-TO, two times, the second not before the first (--trace 100-200)"
  "-3|unknown option -3"
  "--bogus|unknown option --bogus"
  "--match d extra|--match takes no other files: extra"
  "|no recording given"
  "one.tsv|a recording needs its truth (or \"-\")"
  "a b c d|at most three files: RECORDING TRUTH COMMANDS"
)
for c in "${cases[@]}"; do
  read -r -a args <<<"${c%%|*}"
  want=${c#*|}
  out=$("$tool" "${args[@]}" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "${c%%|*}: exit $status, not 2"
  [ "$(head -n 1 <<<"$out")" = "truth_replay: $want" ] && [ "$(sed -n 2p <<<"$out")" = "truth_replay --help lists the options" ] &&
    [ "$(wc -l <<<"$out")" -eq 2 ] || fail "${c%%|*} printed:"$'\n'"$out"
done
out=$("$tool" --help)
status=$?
[ "$status" -eq 0 ] || fail "--help: exit $status"
for notation in "x1.7" "t ..." "m ..." "T7, O7"; do
  [[ $out == *"$notation"* ]] || fail "--help does not explain $notation"
done
if [ "$failures" -eq 0 ]; then
  echo "truth_replay options: ${#cases[@]} refusals and --help checked"
fi
[ "$failures" -eq 0 ]
