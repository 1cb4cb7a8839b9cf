#!/usr/bin/env bash
# Builds and runs every test of the project, in four passes:
#   1. plain build (warnings are errors), every test;
#   2. address and undefined-behaviour sanitizers, every test;
#   3. ThreadSanitizer, the threaded and process tests (label "threads");
#   4. clang libFuzzer targets under address/undefined sanitizers: each runs its kept
#      regression inputs, then a fixed seed for ZORV_FUZZ_RUNS executions (default
#      100000), so a commit's result never changes from run to run. ZORV_FUZZ_RANDOM=1
#      explores with a random seed for ZORV_FUZZ_SECONDS seconds (default 20) instead,
#      to find new inputs (see tools/run_fuzzer.sh).
# Build trees: build/, build-asan/, build-tsan/, build-fuzz/. Set ZORV_PASSES to a
# subset ("plain asan") to run fewer passes while developing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZORV_JOBS:-$(nproc)}
passes=${ZORV_PASSES:-plain asan tsan fuzz}
fuzz_seconds=${ZORV_FUZZ_SECONDS:-20}
fuzz_runs=${ZORV_FUZZ_RUNS:-100000}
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
  local rc=0
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}" | tee "$log" || rc=$?
  local summary passed failed
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$summary" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$(( $(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary") - failed ))
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
  fi
  if [ "$rc" -ne 0 ]; then
    echo "== $name: tests failed"
    echo "tests: $total_passed passed, $((total_failed > 0 ? total_failed : 1)) failed"
    exit 1
  fi
}

for pass in $passes; do
  case "$pass" in
    plain)
      run_pass plain build all -LE fuzz -- -DZORV_WERROR=ON ;;
    asan)
      run_pass asan build-asan all -LE fuzz -- -DCMAKE_BUILD_TYPE=Debug \
        -DZORV_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-O1 ;;
    tsan)
      run_pass tsan build-tsan zorv_thread_tests -L threads -- -DCMAKE_BUILD_TYPE=Debug \
        -DZORV_SANITIZE=thread -DCMAKE_CXX_FLAGS=-O1 ;;
    fuzz)
      run_pass fuzz build-fuzz zorv_fuzzers -L fuzz -- -DCMAKE_CXX_COMPILER=clang++ \
        -DZORV_FUZZ=ON -DZORV_TESTS=OFF -DZORV_SANITIZE=address,undefined \
        -DZORV_FUZZ_SECONDS="$fuzz_seconds" -DZORV_FUZZ_RUNS="$fuzz_runs" ;;
    *) echo "unknown pass $pass"; exit 2 ;;
  esac
done
echo "tests: $total_passed passed, $total_failed failed"
