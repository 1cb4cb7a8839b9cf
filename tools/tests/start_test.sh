#!/usr/bin/env bash
# tools/start.sh when it cannot start the team: an option without its value is
# named (not "unbound variable"), and a program that fails shows its reason
# below its exit status (here the player's refusal of a team name, which ends
# it before it connects).
#   start_test.sh PATH/TO/start.sh BUILD_DIR
set -uo pipefail
script=$1
build=$2
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failures=0
check() {
  local what=$1 expected=$2 text=$3
  if [[ "$text" != *"$expected"* ]]; then
    echo "FAIL: $what: expected '$expected' in:"
    echo "$text"
    failures=$((failures + 1))
  fi
}

for option in -t -n -c -b -l; do
  out=$(bash "$script" "$option" 2>&1)
  status=$?
  check "$option without a value" "start.sh: $option needs a value" "$out"
  [ "$status" -eq 2 ] || { echo "FAIL: $option without a value: exit $status, not 2"; failures=$((failures + 1)); }
done

# No server is needed: the player refuses the name before it connects.
out=$(timeout 60 bash "$script" -b "$build" -l "$logs" -n 1 --no-coach -t "My Team" 127.0.0.1 1 2>&1)
status=$?
check "a failed player" "player1_goalie: exit 1, its last lines:" "$out"
check "a failed player's reason" "  Refused -team_name My Team: a team name is 1 to 15 letters" "$out"
[ "$status" -eq 1 ] || { echo "FAIL: a failed player: exit $status, not 1"; failures=$((failures + 1)); }

if [ "$failures" -eq 0 ]; then
  echo "start.sh: 2 checks passed"
fi
[ "$failures" -eq 0 ]
