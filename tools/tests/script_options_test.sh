#!/usr/bin/env bash
# Every script of tools/ (test.sh has a test of its own): an unknown option is
# named, with a hint to --help, and ends with exit status 2 before anything is
# done; --help prints the usage and exits 0.
#   script_options_test.sh TOOLS_DIR
set -uo pipefail
tools=$(cd "$1" && pwd)
failures=0
checks=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for name in start attacks latency fuzz_seeds run_fuzzer; do
  script="$tools/$name.sh"
  out=$(cd /tmp && bash "$script" --bogus 2>&1)
  status=$?
  checks=$((checks + 1))
  [ "$status" -eq 2 ] || fail "$name.sh --bogus: exit $status, not 2"
  checks=$((checks + 1))
  first=$(head -n 1 <<<"$out")
  second=$(sed -n 2p <<<"$out")
  [ "$first" = "$name.sh: unknown option --bogus" ] && [[ $second == "$name.sh --help "* ]] &&
    [ "$(wc -l <<<"$out")" -eq 2 ] || fail "$name.sh --bogus printed:"$'\n'"$out"

  out=$(cd /tmp && bash "$script" --help 2>&1)
  status=$?
  checks=$((checks + 1))
  [ "$status" -eq 0 ] || fail "$name.sh --help: exit $status, not 0"
  checks=$((checks + 1))
  [[ $out == *"tools/$name.sh "* ]] && [ "$(wc -l <<<"$out")" -ge 4 ] || fail "$name.sh --help printed:"$'\n'"$out"
done
if [ "$failures" -eq 0 ]; then
  echo "tools scripts: $checks checks passed"
fi
[ "$failures" -eq 0 ]
