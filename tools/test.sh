#!/usr/bin/env bash
# Builds and runs every test of the project, in four passes:
#   1. the formatting check (clang-format --dry-run -Werror over every source), then
#      a plain build (warnings are errors), every test (the whole matches, label
#      "matches", included: ZORV_MATCHES=0 leaves them out);
#   2. address and undefined-behaviour sanitizers, every test but the whole matches
#      (label "matches": 24 programs in real time each, whose verdicts a sanitizer's
#      slowdown would turn into timing faults);
#   3. ThreadSanitizer, the threaded and process tests (label "threads");
#   4. clang libFuzzer targets under address/undefined sanitizers: each runs its kept
#      regression inputs and its seeds with a fixed seed (and ZORV_FUZZ_RUNS mutated
#      inputs after them, default 0), so a commit's result never changes from run to
#      run. ZORV_FUZZ_RANDOM=1 explores with a random seed for ZORV_FUZZ_SECONDS
#      seconds (default 20) instead, to find new inputs (see tools/run_fuzzer.sh).
# The sanitizer builds carry line tables only (-g1): their reports still name each
# frame's file and line, at some two thirds of the compile time of full debug information.
# Build trees: build/, build-asan/, build-tsan/, build-fuzz/. Set ZORV_PASSES to a
# subset ("plain asan") to run fewer passes while developing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZORV_JOBS:-$(nproc)}
passes=${ZORV_PASSES:-plain asan tsan fuzz}
fuzz_seconds=${ZORV_FUZZ_SECONDS:-20}
fuzz_runs=${ZORV_FUZZ_RUNS:-0}
total_passed=0
total_failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# run_pass NAME BUILD_DIR BUILD_TARGET CTEST_ARGS... -- CMAKE_ARGS...
run_pass() {
  local name=$1 dir=$2 target=$3
  shift 3
  local ctest_args=()
  while [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
  shift
  echo "== $name: configure and build ($dir)"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  if ! cmake --build "$dir" --target "$target" -j "$jobs" >"$log" 2>&1; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" || true
    echo "== $name: build failed"
    exit 1
  fi
  echo "== $name: tests"
  # Pass or fail is ctest's exit status; the counts come from the JUnit report it
  # writes (the testsuite's tests and failures).
  local report rc=0
  report="$(pwd)/$dir/ctest_report.xml"
  rm -f "$report"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --output-junit "$report" "${ctest_args[@]}" || rc=$?
  local tests=0 failed=0
  if [ -f "$report" ]; then
    tests=$(sed -n 's/^[[:space:]]*tests="\([0-9]*\)".*/\1/p' "$report" | head -n 1)
    failed=$(sed -n 's/^[[:space:]]*failures="\([0-9]*\)".*/\1/p' "$report" | head -n 1)
  fi
  total_passed=$((total_passed + ${tests:-0} - ${failed:-0}))
  total_failed=$((total_failed + ${failed:-0}))
  if [ "$rc" -ne 0 ]; then
    echo "== $name: tests failed"
    echo "tests: $total_passed passed, $((total_failed > 0 ? total_failed : 1)) failed"
    exit 1
  fi
}

# The layout of .clang-format over every C++ source of the project.
check_format() {
  echo "== format: clang-format --dry-run -Werror"
  local files
  files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
  if ! xargs clang-format --dry-run -Werror <<<"$files"; then
    echo "== format: run clang-format -i on the files above"
    echo "tests: $total_passed passed, 1 failed"
    exit 1
  fi
}

for pass in $passes; do
  case "$pass" in
    plain)
      check_format
      plain_exclude=fuzz
      [ "${ZORV_MATCHES:-1}" = 0 ] && plain_exclude='fuzz|matches'
      run_pass plain build all -LE "$plain_exclude" -- -DZORV_WERROR=ON ;;
    asan)
      run_pass asan build-asan zorv_tests -LE 'fuzz|matches' -- -DCMAKE_BUILD_TYPE=Debug \
        -DZORV_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 ;;
    tsan)
      run_pass tsan build-tsan zorv_thread_tests -L threads -- -DCMAKE_BUILD_TYPE=Debug \
        -DZORV_SANITIZE=thread -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 ;;
    fuzz)
      run_pass fuzz build-fuzz zorv_fuzzers -L fuzz -- -DCMAKE_CXX_COMPILER=clang++ \
        -DZORV_FUZZ=ON -DZORV_TESTS=OFF -DZORV_SANITIZE=address,undefined \
        -DZORV_FUZZ_SECONDS="$fuzz_seconds" -DZORV_FUZZ_RUNS="$fuzz_runs" ;;
    *) echo "unknown pass $pass"; exit 2 ;;
  esac
done
echo "tests: $total_passed passed, $total_failed failed"
