#!/usr/bin/env bash
# Plays a short match and tells what happened.
#
#   tools/play.sh [--opponent self|idle] [--noise SEED] [--penalties] [--script FILE] [HOST [PORT]]
#     (no host)            against the project's stand-in server
#     HOST [PORT]          against a running server (default port 6000)
#     --opponent self      a second instance of the team plays the other side
#     --opponent idle      the stand-in's team of idle players plays the other side
#     --noise SEED         the stand-in's noise, seeded with SEED (default: none)
#     --penalties          a penalty shoot-out when the score is level at the end
#     --script FILE        the stand-in's script (scripted set pieces and shots: see
#                          tools/standin/README.md and tools/standin/tests/matches/)
#
# Builds what is missing, starts the stand-in unless a host is given, runs the team
# (tools/start.sh) until the match ends, then prints per program: connected or not,
# cycles seen, datagrams, body commands sent and executed in their cycle, refused
# commands, empty datagrams, commands of a kind twice in a cycle (and change_view twice),
# busy lines and exit status; then the score, the play modes in order, the goals per
# half, the goalies' catches and who touched the ball in each set piece, kick-off and
# shoot-out kick (the takers).
# Environment: ZORV_TEAM (default Zorv), ZORV_OPPONENT_TEAM (default Zorv2),
# ZORV_HALF_CYCLES (stand-in only, default 100: two halves of that many cycles),
# ZORV_BUILD (default build/).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORV_BUILD:-$root/build}"
team="${ZORV_TEAM:-Zorv}"
other="${ZORV_OPPONENT_TEAM:-Zorv2}"
half_cycles="${ZORV_HALF_CYCLES:-100}"
opponent=
noise=
penalties=
script=
host=
port=6000
usage() { sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; }
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --opponent)
      opponent=${2:-}
      shift 2 || { usage; exit 2; }
      case "$opponent" in self|idle) ;; *) usage; exit 2 ;; esac ;;
    --noise)
      noise=${2:-}
      shift 2 || { usage; exit 2; }
      [[ $noise =~ ^[0-9]+$ ]] || { usage; exit 2; } ;;
    --penalties) penalties=1; shift ;;
    --script)
      script=${2:-}
      shift 2 || { usage; exit 2; }
      [ -f "$script" ] || { echo "no script $script"; exit 2; } ;;
    -h|--help) usage; exit 2 ;;
    -*) usage; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
if [ ${#positional[@]} -gt 2 ]; then usage; exit 2; fi
[ ${#positional[@]} -ge 1 ] && host=${positional[0]}
[ ${#positional[@]} -ge 2 ] && port=${positional[1]}
if [ "$opponent" = idle ] && [ -n "$host" ]; then
  echo "the idle team is the stand-in's own: --opponent idle needs the stand-in"; exit 2
fi

echo "== build ($build)"
if ! { cmake -S "$root" -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target player coach standin >/dev/null; }; then
  echo "build failed: run cmake --build $build to see why"
  exit 1
fi

work=$(mktemp -d /tmp/zorv_play_XXXXXX)
standin_pid=
cleanup() {
  if [ -n "$standin_pid" ]; then kill -TERM "$standin_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts one team in the background (its outputs in $work/TEAM/); its pid in team_pid.
start_team() {
  mkdir -p "$work/$1"
  "$root/tools/start.sh" -t "$1" -b "$build" -l "$work/$1" ${3:+-c "$3"} "$host" "$2" >"$work/$1.start" &
  team_pid=$!
}

teams=("$team")
[ "$opponent" = self ] && teams+=("$other")
standin_run=
if [ -z "$host" ]; then
  standin_run=1
  host=127.0.0.1
  idle_args=()
  [ "$opponent" = idle ] && idle_args=(--idle-team Idle)
  [ -n "$noise" ] && idle_args+=(--noise "$noise")
  [ -n "$penalties" ] && idle_args+=(--penalty-shoot-outs)
  [ -n "$script" ] && idle_args+=(--script "$script")
  [ -n "${ZORV_HALVES:-}" ] && idle_args+=(--halves "$ZORV_HALVES")
  # With both teams the kick-off waits for all 22 players; one team alone kicks off
  # after the connect wait.
  connect_wait=40
  [ "$opponent" = self ] && connect_wait=150
  "$build/tools/standin/standin" --free-ports --record "$work/record.tsv" --summary "$work/summary.txt" \
    --half-cycles "$half_cycles" --connect-wait "$connect_wait" --kick-off-wait 20 --game-over-wait 30 "${idle_args[@]}" \
    >"$work/standin.out" 2>"$work/standin.err" &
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
  echo "== stand-in server on 127.0.0.1:$port, a match of 2 x $half_cycles cycles: ${teams[*]}${opponent:+ against ${opponent/self/$other}}"
else
  coach_port=
  echo "== server $host:$port: ${teams[*]}"
fi
pids=()
for t in "${teams[@]}"; do
  start_team "$t" "$port" "$coach_port"
  pids+=("$team_pid")
  sleep 1.5  # the first team to connect takes the left side
done
team_status=0
for pid in "${pids[@]}"; do wait "$pid" || team_status=1; done
if [ -n "$standin_pid" ]; then
  # The stand-in ends a little after time_over.
  for _ in $(seq 100); do kill -0 "$standin_pid" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null
  standin_pid=
fi

echo "== what happened (files in $work)"
format="%-22s %-9s %6s %5s %9s %9s %9s %7s %5s %5s %5s %5s %s\n"
printf "$format" program connected cycles time datagrams body_sent body_done refused empty twice views busy exit
for side in 0 1; do
  t=${teams[$side]:-}
  [ -n "$t" ] || continue
  letter=l; [ "$side" -eq 1 ] && letter=r
  declare -A status=()
  while read -r name _ code; do status[${name%:}]=$code; done < <(grep ': exit ' "$work/$t.start")
  for name in $(ls "$work/$t" | sed -n 's/\.out$//p' | grep -E '^(player|coach)' | sort -V); do
    busy=$(grep -c 'Busy\.\.' "$work/$t/$name.out" 2>/dev/null || true)
    if [[ $name == player* ]]; then
      client="$letter$(sed -n 's/^player\([0-9]*\).*/\1/p' <<<"$name")"
    else
      client="coach_$letter"
    fi
    row=
    if [ -f "$work/record.tsv" ] && [ -f "$work/summary.txt" ]; then
      row=$(awk -F'\t' -v c="$client" '
        $4 == c && $5 == "send" && ($6 ~ /^\(init [lr] [0-9]+ / || $6 ~ /^\(init [lr] ok\)/) { connected = 1 }
        $4 == c && $5 == "send" && ($6 ~ /^\(sense_body / || $6 ~ /^\(see_global /) { cycles++; last = $3 }
        END { if (connected) printf "%d %d", cycles, last }' "$work/record.tsv")
    fi
    if [ -n "$row" ]; then
      read -r cycles last <<<"$row"
      read -r datagrams empty body_sent body_done refused twice views < <(awk -v c="$client" \
        '$1 == "client" && $2 == c { print $4, $6, $8, $10, $12, $14, $16 }' "$work/summary.txt")
      printf "$format" "$t/$name" yes "$cycles" "$last" "${datagrams:--}" "${body_sent:--}" "${body_done:--}" \
        "${refused:--}" "${empty:--}" "${twice:--}" "${views:--}" "$busy" "${status[$name]:-?}"
    elif [ -f "$work/record.tsv" ]; then
      printf "$format" "$t/$name" no - - - - - - - - - "$busy" "${status[$name]:-?}"
    else
      printf "$format" "$t/$name" - - - - - - - - - - "$busy" "${status[$name]:-?}"
    fi
  done
  unset status
done
if [ "$opponent" = idle ]; then echo "the right side: the stand-in's eleven idle players (Idle)"; fi
if [ -f "$work/summary.txt" ]; then
  read -r _ left right < <(grep '^score ' "$work/summary.txt")
  read -r _ pl pr < <(grep '^penalties ' "$work/summary.txt")
  echo "score $left-$right$([ "$pl$pr" != 00 ] && echo " (penalties $pl-$pr)")"
  echo "play modes: $(awk '$1 == "mode" { printf "%s%s@%s", sep, $3, $2; sep = " " }' "$work/summary.txt")"
  # Goals per half (a stand-in's summary; halves of ZORV_HALF_CYCLES cycles; goals
  # after the last half, in the extra halves, count in the last).
  if [ "$standin_run" = 1 ]; then
    awk -v h="$half_cycles" -v n="${ZORV_HALVES:-2}" '$1 == "mode" && ($3 == "goal_l" || $3 == "goal_r") {
        half = int($2 / h) + 1; if (half > n) half = n; g[$3, half]++ }
      END { printf "goals per half (left-right):"; for (i = 1; i <= n; i++) printf " %d-%d", g["goal_l", i], g["goal_r", i]; print "" }' \
      "$work/summary.txt"
  fi
  # From the events: the goalies' catches; who touched the ball in each kick-off, set
  # piece and shoot-out kick of a side (by the steps of the mode lines).
  awk '$1 == "event" && $4 == "catch" { c[$5]++ }
    END { printf "catches:"; n = 0; for (k in c) { printf " %s %d", k, c[k]; n++ } if (!n) printf " none"; print "" }' \
    "$work/summary.txt"
  awk 'NR == FNR {
      if ($1 == "mode") { m++; name[m] = $3; time[m] = $2; from[m] = $4; if (m > 1) to[m - 1] = $4 }
      next }
    FNR == 1 { to[m] = 1e18 }
    $1 == "event" && ($4 == "kick" || $4 == "tackle" || $4 == "idle_kick") {
      for (i = 1; i <= m; i++) {
        if (name[i] !~ /^(kick_in|corner_kick|goal_kick|free_kick|indirect_free_kick|kick_off|penalty_ready|penalty_taken)_[lr]$/) continue
        if ($3 < from[i] || $3 > to[i] || substr($5, 1, 1) != substr(name[i], length(name[i]))) continue
        if (index("," who[i] ",", "," $5 ",") == 0) who[i] = who[i] (who[i] == "" ? "" : ",") $5
      } }
    END {
      line = ""
      for (i = 1; i <= m; i++)
        if (name[i] ~ /^(kick_in|corner_kick|goal_kick|free_kick|indirect_free_kick|kick_off|penalty_ready|penalty_taken)_[lr]$/)
          line = line sprintf(" %s@%s:%s", name[i], time[i], who[i] == "" ? "-" : who[i])
      print "takers:" (line == "" ? " none" : line) }' "$work/summary.txt" "$work/summary.txt"
fi
if [ "$team_status" -eq 0 ]; then echo "every program ended with status 0"; else echo "some program failed"; fi
exit "$team_status"
