#!/usr/bin/env bash
# Builds and runs every test of the project in four passes; tools/test.sh --help
# tells them.
usage() {
  cat <<'EOF'
Usage: tools/test.sh [-h | --help]
Takes no arguments: the environment (below) chooses what runs.

Builds and runs every test of the project, in four passes:
  1. the formatting check (clang-format --dry-run -Werror over every source), then
     a plain build (warnings are errors), every test (the whole matches, label
     "matches", included: ZORV_MATCHES=0 leaves them out);
  2. address and undefined-behaviour sanitizers (with the floating-point division by
     zero and out-of-range conversion checks), every test but the whole matches
     (label "matches": 24 programs in real time each, whose verdicts a sanitizer's
     slowdown would turn into timing faults);
  3. ThreadSanitizer, the threaded and process tests (label "threads");
  4. clang libFuzzer targets under the same sanitizers as pass 2: each runs its kept
     regression inputs and its seeds with a fixed seed (and ZORV_FUZZ_RUNS mutated
     inputs after them, default 0), so a commit's result never changes from run to
     run. ZORV_FUZZ_RANDOM=1 explores with a random seed for ZORV_FUZZ_SECONDS
     seconds (default 20) instead, to find new inputs (see tools/run_fuzzer.sh).
The whole matches spend their time waiting on the clock (a few per cent of one core),
so they run beside the later passes' builds, which run at the idle scheduling class
meanwhile: a match's programs always get the processor first. The later passes' tests
start once the matches are over. Test code is compiled with less optimisation and
line tables only (the product code keeps its build type's flags): the plain pass's
at -O1 -g1, the sanitizer passes' at -O0 -g1; their reports still name each frame's
file and line.
Build trees: build/, build-asan/, build-tsan/, build-fuzz/. Set ZORV_PASSES to a
subset ("plain asan") to run fewer passes while developing; ZORV_JOBS sets the
parallel jobs (default: the number of processors).
Each stage prints a line as it starts and one with its time as it ends; a build
adds a line a minute with its step ("[120/900]"). The tests' own lines (ctest's,
a line a test, with the output of those that failed) go to a file in the build
tree that the pass names (build/ctest_tests.log, build-asan/ctest_tests.log, ...);
the screen has each pass's counts and the names of the tests that failed. While the
whole matches run, each one's result line is printed as it ends ("== plain: whole
match 1/3 Test #201: NAME .... Passed 250.31 sec"); their whole output goes to
build/ctest_matches.log, printed when one failed. The last line is the totals:
"tests: N passed, N failed".
EOF
}
set -euo pipefail
# Any argument but --help is refused: the suite is never started on a word it
# does not know.
for word in "$@"; do
  case "$word" in
    -h|--help) ;;
    -*) printf 'test.sh: unknown option %s\ntest.sh --help tells what it runs\n' "$word" >&2; exit 2 ;;
    *) printf 'test.sh: unknown argument %s (it takes none)\ntest.sh --help tells what it runs\n' "$word" >&2; exit 2 ;;
  esac
done
if [ $# -gt 0 ]; then
  usage
  exit 0
fi
cd "$(dirname "$0")/.."
jobs=${ZORV_JOBS:-$(nproc)}
passes=${ZORV_PASSES:-plain asan tsan fuzz}
fuzz_seconds=${ZORV_FUZZ_SECONDS:-20}
fuzz_runs=${ZORV_FUZZ_RUNS:-0}
total_passed=0
total_failed=0
log=$(mktemp)
matches_pid=
matches_log=
matches_follower=
matches_start=0
logged_pid=
trap 'rm -f "$log"; [ -n "$logged_pid" ] && kill -TERM -- "-$logged_pid" 2>/dev/null
  [ -n "$matches_pid" ] && kill -TERM -- "-$matches_pid" 2>/dev/null
  [ -n "$matches_follower" ] && kill -TERM "$matches_follower" 2>/dev/null; true' EXIT

# The idle scheduling class where the system has it, else the lowest niceness.
if chrt -i 0 true 2>/dev/null; then
  idle=(chrt -i 0)
else
  idle=(nice -n 19)
fi

fail() {
  echo "tests: $total_passed passed, $((total_failed > 0 ? total_failed : 1)) failed"
  exit 1
}

# "3 min 5 s" for a number of seconds.
duration() {
  if [ "$1" -ge 60 ]; then
    echo "$(($1 / 60)) min $(($1 % 60)) s"
  else
    echo "$1 s"
  fi
}

# logged LOG COMMAND...: runs it with its output in LOG; while it runs, a line a
# minute with the last build step it printed ("[120/900]"), if it moved. In a
# session of its own, so that the exit trap stops it and all it started.
logged() {
  local out=$1 pid ticks=0 step shown= rc=0
  shift
  setsid -w "$@" >"$out" 2>&1 </dev/null &
  pid=$!
  logged_pid=$pid
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    ticks=$((ticks + 1))
    if [ $((ticks % 60)) -eq 0 ]; then
      step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$out" | tail -n 1 || true)
      if [ -n "$step" ] && [ "$step" != "$shown" ]; then
        echo "   step $step after $(duration "$ticks")"
        shown=$step
      fi
    fi
  done
  wait "$pid" || rc=$?
  logged_pid=
  return "$rc"
}

# The names of the tests that failed, from ctest's closing lines.
failed_tests() {
  sed -n '/^The following tests FAILED:/,$p' "$1" | tail -n +2 | grep -E '^[[:space:]]+[0-9]+ - ' || true
}

# The counts of a JUnit report that ctest wrote (the testsuite's tests and failures).
tally() {
  local report=$1 tests=0 failed=0
  if [ -f "$report" ]; then
    tests=$(sed -n 's/^[[:space:]]*tests="\([0-9]*\)".*/\1/p' "$report" | head -n 1)
    failed=$(sed -n 's/^[[:space:]]*failures="\([0-9]*\)".*/\1/p' "$report" | head -n 1)
  fi
  total_passed=$((total_passed + ${tests:-0} - ${failed:-0}))
  total_failed=$((total_failed + ${failed:-0}))
}

# build NAME BUILD_DIR BUILD_TARGET CMAKE_ARGS...: at the idle class while matches run.
build() {
  local name=$1 dir=$2 target=$3
  shift 3
  local prio=() start=$SECONDS
  if [ -n "$matches_pid" ]; then
    prio=("${idle[@]}")
    echo "== $name: configure and build ($dir), beside the whole matches"
  else
    echo "== $name: configure and build ($dir)"
  fi
  "${prio[@]}" cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  if ! logged "$log" "${prio[@]}" cmake --build "$dir" --target "$target" -j "$jobs"; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" || true
    echo "== $name: build failed after $(duration $((SECONDS - start)))"
    fail
  fi
  echo "== $name: built in $(duration $((SECONDS - start)))"
}

# run_tests NAME BUILD_DIR CTEST_ARGS...: pass or fail is ctest's exit status.
run_tests() {
  local name=$1 dir=$2
  shift 2
  echo "== $name: tests"
  local report out rc=0 start=$SECONDS before_passed=$total_passed before_failed=$total_failed
  report="$(pwd)/$dir/ctest_report.xml"
  out="$dir/ctest_tests.log"
  rm -f "$report"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --output-junit "$report" "$@" >"$out" 2>&1 || rc=$?
  tally "$report"
  echo "== $name: tests: $((total_passed - before_passed)) passed, $((total_failed - before_failed)) failed" \
    "in $(duration $((SECONDS - start))) (each test's line in $out)"
  if [ "$rc" -ne 0 ]; then
    failed_tests "$out"
    echo "== $name: tests failed (their output in $out)"
    fail
  fi
}

# The plain build's whole matches, in the background (their own session, so that the
# exit trap stops every program they started).
start_matches() {
  local dir=$1
  echo "== plain: the whole matches start (label \"matches\", one at a time)"
  matches_log="$(pwd)/$dir/ctest_matches.log"
  rm -f "$dir/ctest_matches_report.xml"
  : >"$matches_log"
  setsid ctest --test-dir "$dir" --output-on-failure -j "$jobs" \
    --output-junit "$(pwd)/$dir/ctest_matches_report.xml" -L matches -LE fuzz </dev/null >"$matches_log" 2>&1 &
  matches_pid=$!
  matches_start=$SECONDS
  # Each match's result line ("1/3 Test #201: NAME .... Passed 250.31 sec") as it
  # ends; tail stops once ctest has ended and its last lines are read.
  tail -n +1 -f --pid="$matches_pid" "$matches_log" 2>/dev/null |
    grep --line-buffered -E '^ *[0-9]+/[0-9]+ +Test +#[0-9]+:' | sed -u 's/^ */== plain: whole match /' &
  matches_follower=$!
}

finish_matches() {
  local dir=$1 rc=0 before_passed=$total_passed before_failed=$total_failed
  [ -n "$matches_pid" ] || return 0
  wait "$matches_pid" || rc=$?
  matches_pid=
  wait "$matches_follower" 2>/dev/null || true
  matches_follower=
  tally "$(pwd)/$dir/ctest_matches_report.xml"
  echo "== plain: the whole matches: $((total_passed - before_passed)) passed," \
    "$((total_failed - before_failed)) failed in $(duration $((SECONDS - matches_start)))" \
    "(their output in $dir/ctest_matches.log)"
  if [ "$rc" -ne 0 ]; then
    cat "$matches_log"
    echo "== plain: the whole matches failed"
    fail
  fi
}

# The layout of .clang-format over every C++ source of the project.
check_format() {
  echo "== format: clang-format --dry-run -Werror"
  local files start=$SECONDS
  files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
  if ! xargs clang-format --dry-run -Werror <<<"$files"; then
    echo "== format: run clang-format -i on the files above"
    fail
  fi
  echo "== format: checked in $(duration $((SECONDS - start)))"
}

# GCC's "undefined" leaves out the two floating-point checks: a division by zero
# and a conversion of a float out of its integer type's range.
address_undefined=address,undefined,float-divide-by-zero,float-cast-overflow
sanitizer_flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 "-DZORV_TEST_FLAGS=-O0;-g1")

build_pass() {
  case "$1" in
    plain) build plain build all -DZORV_WERROR=ON "-DZORV_TEST_FLAGS=-O1;-g1" ;;
    asan) build asan build-asan zorv_tests -DZORV_SANITIZE="$address_undefined" "${sanitizer_flags[@]}" ;;
    tsan) build tsan build-tsan zorv_thread_tests -DZORV_SANITIZE=thread "${sanitizer_flags[@]}" ;;
    fuzz)
      build fuzz build-fuzz zorv_fuzzers -DCMAKE_CXX_COMPILER=clang++ -DZORV_FUZZ=ON -DZORV_TESTS=OFF \
        -DZORV_SANITIZE="$address_undefined" -DZORV_FUZZ_SECONDS="$fuzz_seconds" -DZORV_FUZZ_RUNS="$fuzz_runs" ;;
    *) echo "unknown pass $1"; exit 2 ;;
  esac
}

test_pass() {
  case "$1" in
    asan) run_tests asan build-asan -LE 'fuzz|matches' ;;
    # ThreadSanitizer's runtime can livelock in its own thread teardown on a loaded
    # machine (threads spinning in its allocator's cache flush at thread exit); a
    # threaded test takes under a minute there, so one that hangs five minutes is
    # stopped and run again, up to three times in all.
    tsan) run_tests tsan build-tsan -L threads --timeout 300 --repeat after-timeout:3 ;;
    fuzz) run_tests fuzz build-fuzz -L fuzz ;;
  esac
}

later=()
for pass in $passes; do
  case "$pass" in
    plain)
      check_format
      build_pass plain
      run_tests plain build -LE 'fuzz|matches'
      [ "${ZORV_MATCHES:-1}" = 0 ] || start_matches build ;;
    asan | tsan | fuzz) later+=("$pass") ;;
    *) echo "unknown pass $pass"; exit 2 ;;
  esac
done
for pass in "${later[@]}"; do
  build_pass "$pass"
done
finish_matches build
for pass in "${later[@]}"; do
  test_pass "$pass"
done
echo "== all passes in $(duration "$SECONDS")"
echo "tests: $total_passed passed, $total_failed failed"
