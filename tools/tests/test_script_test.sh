#!/usr/bin/env bash
# tools/test.sh with stand-ins for cmake, ctest and clang-format: a word it does
# not know is refused before anything is built, --help prints its usage, each
# stage ends with its time, the tests' own lines go to the file it names (the
# failed ones named on the screen), and the whole matches' result lines come out
# as each match ends, with the counts and the verdict as before.
#   test_script_test.sh PATH/TO/test.sh
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {
  local what=$1 expected=$2 text=$3
  checks=$((checks + 1))
  [[ "$text" == *"$expected"* ]] || fail "$what: expected '$expected' in:"$'\n'"$text"
}

# A tree of its own: the script works in the folder above its own.
mkdir -p "$work/root/tools" "$work/bin"
cp "$script" "$work/root/tools/test.sh"
cat >"$work/bin/cmake" <<'EOF'
#!/usr/bin/env bash
echo "cmake $*" >>"$FAKE_CALLS"
while [ $# -gt 0 ]; do
  [ "$1" = -B ] && mkdir -p "$2"
  shift
done
EOF
cat >"$work/bin/clang-format" <<'EOF'
#!/usr/bin/env bash
exit 0
EOF
# ctest: the plain tests pass at once; the whole matches (-L matches) end one
# after the other, the second only once the file $FAKE_GO exists.
cat >"$work/bin/ctest" <<'EOF'
#!/usr/bin/env bash
echo "ctest $*" >>"$FAKE_CALLS"
report=
matches=0
while [ $# -gt 0 ]; do
  case "$1" in
    --output-junit) report=$2; shift ;;
    -L) [ "$2" = matches ] && matches=1; shift ;;
  esac
  shift
done
if [ "$matches" -eq 0 ]; then
  if [ "${FAKE_UNIT_FAILURES:-0}" -eq 0 ]; then
    echo "3/3 Test #3: unit_three .....   Passed    0.01 sec"
  else
    echo "3/3 Test #3: unit_three .....***Failed    0.01 sec"
    echo "unit_three's own output"
    printf 'The following tests FAILED:\n\t  3 - unit_three (Failed)\nErrors while running CTest\n'
  fi
  echo '<testsuite name="t"' >"$report"
  echo '  tests="3"' >>"$report"
  echo "  failures=\"${FAKE_UNIT_FAILURES:-0}\"" >>"$report"
  [ "${FAKE_UNIT_FAILURES:-0}" -eq 0 ]
  exit
fi
echo "Test project"
echo "    Start 1: match_one"
echo "1/2 Test #1: match_one ........   Passed  250.00 sec"
for _ in $(seq 300); do [ -e "$FAKE_GO" ] && break; sleep 0.1; done
echo "2/2 Test #2: match_two ........***Failed  251.00 sec"
echo "the second match's own output"
echo '<testsuite name="t"' >"$report"
echo '  tests="2"' >>"$report"
echo "  failures=\"$FAKE_MATCH_FAILURES\"" >>"$report"
[ "$FAKE_MATCH_FAILURES" -eq 0 ]
EOF
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" FAKE_CALLS="$work/calls" FAKE_GO="$work/go"

# Refused words: nothing is configured, built or run.
for words in "--bogus" "-x" "foo" "--help extra"; do
  : >"$FAKE_CALLS"
  read -ra argv <<<"$words"
  out=$(bash "$work/root/tools/test.sh" "${argv[@]}" 2>&1)
  status=$?
  checks=$((checks + 1))
  [ "$status" -eq 2 ] || fail "$words: exit $status, not 2"
  bad=${argv[-1]}
  case "$bad" in
    -*) check "$words" "test.sh: unknown option $bad" "$out" ;;
    *) check "$words" "test.sh: unknown argument $bad (it takes none)" "$out" ;;
  esac
  check "$words" "test.sh --help tells what it runs" "$out"
  checks=$((checks + 1))
  [ ! -s "$FAKE_CALLS" ] || fail "$words: the suite was started: $(cat "$FAKE_CALLS")"
done
for words in "--help" "-h"; do
  : >"$FAKE_CALLS"
  out=$(bash "$work/root/tools/test.sh" "$words" 2>&1)
  status=$?
  checks=$((checks + 1))
  [ "$status" -eq 0 ] || fail "$words: exit $status, not 0"
  check "$words" "Usage: tools/test.sh [-h | --help]" "$out"
  check "$words" "ZORV_PASSES" "$out"
  checks=$((checks + 1))
  [ ! -s "$FAKE_CALLS" ] || fail "$words: the suite was started: $(cat "$FAKE_CALLS")"
done

# The plain pass with its whole matches: the first match's line is out while the
# second still runs; the counts and the verdict are those of the reports.
for match_failures in 0 1; do
  rm -f "$FAKE_GO"
  : >"$FAKE_CALLS"
  export FAKE_MATCH_FAILURES=$match_failures
  ZORV_PASSES=plain bash "$work/root/tools/test.sh" >"$work/out" 2>&1 &
  pid=$!
  seen=0
  for _ in $(seq 200); do
    if grep -q '^== plain: whole match 1/2 Test #1: match_one' "$work/out"; then
      seen=1
      break
    fi
    sleep 0.1
  done
  checks=$((checks + 1))
  [ "$seen" -eq 1 ] || fail "the first match's line did not come while the second ran:"$'\n'"$(cat "$work/out")"
  touch "$FAKE_GO"
  wait "$pid"
  status=$?
  out=$(cat "$work/out")
  check "the second match's line" "== plain: whole match 2/2 Test #2: match_two ........***Failed  251.00 sec" "$out"
  check "the stages' times" "== format: checked in " "$out"
  check "the stages' times" "== plain: built in " "$out"
  # The time is the stage's own, a second or more on a loaded machine.
  checks=$((checks + 1))
  [[ $out =~ "== plain: tests: 3 passed, 0 failed in "[0-9]+" s (each test's line in build/ctest_tests.log)" ]] ||
    fail "the unit tests' counts and file: not in:"$'\n'"$out"
  check "the unit tests' own lines, in the file" "3/3 Test #3: unit_three" "$(cat "$work/root/build/ctest_tests.log")"
  checks=$((checks + 1))
  [[ $out != *"unit_three"* ]] || fail "a unit test's own line on the screen:"$'\n'"$out"
  if [ "$match_failures" -eq 0 ]; then
    checks=$((checks + 1))
    [ "$status" -eq 0 ] || fail "passing matches: exit $status, not 0"
    check "passing matches: their counts and file" \
      "== plain: the whole matches: 2 passed, 0 failed in " "$out"
    check "passing matches: their file" "(their output in build/ctest_matches.log)" "$out"
    checks=$((checks + 1))
    [[ $out != *"Test project"* ]] || fail "passing matches: their whole output on the screen:"$'\n'"$out"
    check "passing matches: the whole time" "== all passes in " "$out"
    checks=$((checks + 1))
    [ "$(tail -n 1 <<<"$out")" = "tests: 5 passed, 0 failed" ] || fail "the last line is not the totals:"$'\n'"$out"
  else
    checks=$((checks + 1))
    [ "$status" -eq 1 ] || fail "a failed match: exit $status, not 1"
    check "a failed match: its counts" "== plain: the whole matches: 1 passed, 1 failed" "$out"
    check "a failed match: its whole output" "Test project"$'\n'"    Start 1: match_one" "$out"
    check "a failed match: the verdict" "== plain: the whole matches failed"$'\n'"tests: 4 passed, 1 failed" "$out"
  fi
  checks=$((checks + 1))
  [ "$(grep -c 'whole match 1/2' <<<"$out")" -eq 1 ] || fail "the first match's line is printed once:"$'\n'"$out"
done

# A unit test that fails: its name on the screen, its output in the file; the
# suite stops with the totals as the last line.
: >"$FAKE_CALLS"
out=$(FAKE_UNIT_FAILURES=1 ZORV_PASSES=plain ZORV_MATCHES=0 bash "$work/root/tools/test.sh" 2>&1)
status=$?
checks=$((checks + 1))
[ "$status" -eq 1 ] || fail "a failed unit test: exit $status, not 1"
check "a failed unit test: its counts" "== plain: tests: 2 passed, 1 failed in " "$out"
check "a failed unit test: its name" $'\t'"  3 - unit_three (Failed)"$'\n'"== plain: tests failed (their output in build/ctest_tests.log)"$'\n'"tests: 2 passed, 1 failed" "$out"
check "a failed unit test: its output in the file" "unit_three's own output" "$(cat "$work/root/build/ctest_tests.log")"

if [ "$failures" -eq 0 ]; then
  echo "test.sh: $checks checks passed"
fi
[ "$failures" -eq 0 ]
