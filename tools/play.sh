#!/usr/bin/env bash
# Plays a short match and tells what happened.
#
#   tools/play.sh                 against the project's stand-in server
#   tools/play.sh HOST [PORT]     against a running server (default port 6000)
#
# Builds what is missing, starts the stand-in unless a host is given, runs the team
# (tools/start.sh) until the match ends, then prints per player: connected or not,
# cycles seen, commands sent, busy lines and exit status.
# Environment: ZORV_TEAM (default Zorv), ZORV_HALF_CYCLES (stand-in only, default
# 100: two halves of that many cycles), ZORV_BUILD (default build/).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORV_BUILD:-$root/build}"
team="${ZORV_TEAM:-Zorv}"
half_cycles="${ZORV_HALF_CYCLES:-100}"
host=
port=6000
if [ $# -ge 1 ]; then host=$1; fi
if [ $# -ge 2 ]; then port=$2; fi
if [ $# -gt 2 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi

echo "== build ($build)"
if ! { cmake -S "$root" -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target player standin >/dev/null; }; then
  echo "build failed: run cmake --build $build to see why"
  exit 1
fi
cmake --build "$build" --target coach >/dev/null 2>&1 || true  # once the coach program exists

work=$(mktemp -d /tmp/zorv_play_XXXXXX)
standin_pid=
cleanup() {
  if [ -n "$standin_pid" ]; then kill -TERM "$standin_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "$host" ]; then
  host=127.0.0.1
  "$build/tools/standin/standin" --free-ports --record "$work/record.tsv" --half-cycles "$half_cycles" \
    --connect-wait 20 --game-over-wait 30 >"$work/standin.out" 2>"$work/standin.err" &
  standin_pid=$!
  for _ in $(seq 100); do
    grep -q '^player_port=' "$work/standin.out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/^player_port=\([0-9]*\) coach_port=.*/\1/p' "$work/standin.out")
  coach_port=$(sed -n 's/^player_port=[0-9]* coach_port=\([0-9]*\)/\1/p' "$work/standin.out")
  if [ -z "$port" ]; then
    echo "the stand-in server did not start"; cat "$work/standin.err"; exit 1
  fi
  echo "== stand-in server on 127.0.0.1:$port, a match of 2 x $half_cycles cycles"
  "$root/tools/start.sh" -t "$team" -b "$build" -l "$work" -c "$coach_port" "$host" "$port" >"$work/start.out"
  team_status=$?
  # The stand-in ends a little after time_over.
  for _ in $(seq 100); do kill -0 "$standin_pid" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null
  standin_pid=
else
  echo "== server $host:$port"
  "$root/tools/start.sh" -t "$team" -b "$build" -l "$work" "$host" "$port" >"$work/start.out"
  team_status=$?
fi

echo "== what happened (files in $work)"
# Exit statuses by program name, from the launcher.
declare -A status
while read -r name _ code; do status[${name%:}]=$code; done < <(grep ': exit ' "$work/start.out")
if [ -f "$work/record.tsv" ]; then
  # The stand-in's record: one line per datagram (ms, step, cycle, client, direction, text).
  awk -F'\t' '
    $5 == "send" && $6 ~ /^\(init [lr] [0-9]+ / { connected[$4] = 1 }
    $5 == "send" && $6 ~ /^\(sense_body / { cycles[$4]++; last[$4] = $3 }
    $5 == "recv" && $6 ~ /^\(change_view / { views[$4]++ }
    $5 == "recv" && $4 ~ /^[lr][0-9]+$/ {
      datagrams[$4]++
      n = gsub(/\)\(/, ")(", $6); if ($6 != "") commands[$4] += n + 1
    }
    $5 == "send" && $6 ~ /referee time_over/ { over = $3 }
    END {
      for (c in connected) printf "%s %d %d %d %d %d\n", c, cycles[c], last[c], datagrams[c], commands[c], views[c]
      if (over != "") printf "time_over %s\n", over
    }' "$work/record.tsv" | sort -V >"$work/summary.txt"
  printf "%-16s %-9s %6s %6s %9s %8s %11s %5s %s\n" program connected cycles "time" datagrams commands change_view busy exit
  i=0
  for name in $(ls "$work" | sed -n 's/\.out$//p' | grep -E '^(player|coach)' | sort -V); do
    i=$((i + 1))
    busy=$(grep -c 'Busy\.\.' "$work/$name.out" 2>/dev/null || true)
    if [[ $name == player* ]]; then
      unum=$(sed -n 's/^player\([0-9]*\).*/\1/p' <<<"$name")
      row=$(grep -E "^l$unum " "$work/summary.txt" || true)
      if [ -n "$row" ]; then
        read -r _ cycles last datagrams commands views <<<"$row"
        printf "%-16s %-9s %6s %6s %9s %8s %11s %5s %s\n" "$name" yes "$cycles" "$last" "$datagrams" "$commands" "$views" "$busy" "${status[$name]:-?}"
      else
        printf "%-16s %-9s %6s %6s %9s %8s %11s %5s %s\n" "$name" no - - - - - "$busy" "${status[$name]:-?}"
      fi
    else
      printf "%-16s %-9s %6s %6s %9s %8s %11s %5s %s\n" "$name" - - - - - - "$busy" "${status[$name]:-?}"
    fi
  done
  over=$(sed -n 's/^time_over //p' "$work/summary.txt")
  [ -n "$over" ] && echo "the referee said time_over at time $over"
else
  printf "%-16s %5s %s\n" program busy exit
  for name in $(ls "$work" | sed -n 's/\.out$//p' | grep -E '^(player|coach)' | sort -V); do
    busy=$(grep -c 'Busy\.\.' "$work/$name.out" 2>/dev/null || true)
    printf "%-16s %5s %s\n" "$name" "$busy" "${status[$name]:-?}"
  done
fi
if [ "$team_status" -eq 0 ]; then echo "every program ended with status 0"; else echo "some program failed"; fi
exit "$team_status"
