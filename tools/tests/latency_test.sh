#!/usr/bin/env bash
# tools/latency.sh on a small record of known timings: a command in time, a cycle
# without one whose command comes with the next cycle's (late), two body commands
# in one datagram, a stopped mode and an in-play cycle without a body command.
#   latency_test.sh PATH/TO/latency.sh
set -uo pipefail
script=$1
record=$(mktemp)
trap 'rm -f "$record"' EXIT
t=$'\t'
cat >"$record" <<RECORD
100.000${t}1${t}1${t}l1${t}send${t}(hear 1 referee play_on)
100.100${t}1${t}1${t}l1${t}send${t}(sense_body 1 (view_mode high normal))
110.100${t}1${t}1${t}l1${t}recv${t}(dash 50)(turn_neck 10)
200.000${t}2${t}2${t}l1${t}send${t}(sense_body 2 (view_mode high normal))
210.000${t}2${t}2${t}l1${t}recv${t}(turn_neck 10)(say "abc")
300.000${t}3${t}3${t}l1${t}send${t}(sense_body 3 (view_mode high normal))
301.000${t}3${t}3${t}l1${t}recv${t}(turn 30)
320.000${t}3${t}3${t}l1${t}recv${t}(dash 20)
400.000${t}4${t}4${t}l1${t}send${t}(sense_body 4 (view_mode high normal))
405.000${t}4${t}4${t}l1${t}recv${t}(kick 10 0)(dash 10)
500.000${t}5${t}5${t}l1${t}send${t}(hear 5 referee kick_in_l)
500.000${t}5${t}5${t}l1${t}send${t}(sense_body 5 (view_mode high normal))
600.000${t}6${t}5${t}l1${t}send${t}(hear 5 referee play_on)
600.000${t}6${t}5${t}l1${t}send${t}(sense_body 5 (view_mode high normal))
610.000${t}6${t}5${t}l1${t}recv${t}(turn_neck 5)
RECORD
out=$("$script" --late "$record") || { echo "latency.sh failed"; exit 1; }
status=0
expect() {
  if ! grep -qF -- "$1" <<<"$out"; then
    echo "missing: $1"
    status=1
  fi
}
# Five in-play cycles, one without a body command; latencies 10, 101 (late), 20
# and 5 ms: median 10, p95 and max 101; one late, one second body command.
expect "$(printf '%-6s %7d %7d %9.1f %8.1f %8.1f %8.1f %5d %6d' l1 6 5 20.0 10.0 101.0 101.0 1 1)"
expect "late l1 cycle 2 step 2: sense_body out at 200.000 ms, body command in at 301.000 ms (101.0 ms)"
expect "late 1, twice 1"
if "$script" /nonexistent/record.tsv >/dev/null 2>&1; then
  echo "a missing record was not refused"
  status=1
fi
[ "$status" -eq 0 ] || printf '%s\n' "$out"
exit "$status"
