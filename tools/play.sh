#!/usr/bin/env bash
# Plays a short match and tells what happened.
#
#   tools/play.sh [--real] [--opponent self|idle] [--noise SEED] [--penalties] [--script FILE] [HOST [PORT]]
#     (no host)            against the project's stand-in server
#     --real               against the real server (../shared/rcssserver/rcssserver), started
#                          here on free ports; its game record (.rcg: open it with a soccer
#                          monitor or log player to watch the match) and text log (.rcl) stay
#                          in the match's folder
#     HOST [PORT]          against a running server (default port 6000)
#     --opponent self      a second instance of the team plays the other side
#     --opponent idle      the stand-in's team of idle players plays the other side (stand-in only)
#     --noise SEED         the stand-in's noise, seeded with SEED (stand-in only; the real
#                          server always has its noise)
#     --penalties          a penalty shoot-out when the score is level at the end
#     --script FILE        the stand-in's script (scripted set pieces and shots: see
#                          tools/standin/README.md and tools/standin/tests/matches/; stand-in only)
#
# Builds what is missing, starts the server unless a host is given, runs the team
# (tools/start.sh) until the match ends, then prints a table of the programs (its
# columns are explained under it) and the score, the goals with their scorers, the play
# modes in order, the goals per half, the goalies' catches and who touched the ball in
# each set piece, kick-off and shoot-out kick (the takers; stand-in only).
# Environment: ZORV_TEAM (default Zorv), ZORV_OPPONENT_TEAM (default Zorv2),
# ZORV_HALF_CYCLES (default 100, a multiple of 10 on the real server), ZORV_HALVES
# (default 2), ZORV_BUILD (default build/).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORV_BUILD:-$root/build}"
team="${ZORV_TEAM:-Zorv}"
other="${ZORV_OPPONENT_TEAM:-Zorv2}"
half_cycles="${ZORV_HALF_CYCLES:-100}"
halves="${ZORV_HALVES:-2}"
bundle="$root/../shared/rcssserver/rcssserver"
real=
opponent=
noise=
penalties=
script=
host=
port=6000
usage() { sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; }
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --real) real=1; shift ;;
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
[[ $half_cycles =~ ^[0-9]+$ && $half_cycles -gt 0 ]] || { echo "ZORV_HALF_CYCLES is a number of cycles: $half_cycles"; exit 2; }
[[ $halves =~ ^[0-9]+$ && $halves -gt 0 ]] || { echo "ZORV_HALVES is a number of halves: $halves"; exit 2; }
if [ -n "$real" ]; then
  [ -z "$host" ] || { echo "--real starts the real server here: give no host"; exit 2; }
  [ "$opponent" != idle ] || { echo "the idle team exists only on the stand-in: --opponent idle does not go with --real"; exit 2; }
  [ -z "$noise" ] || { echo "--noise SEED seeds the stand-in's noise: the real server has its own noise always, --real takes no seed"; exit 2; }
  [ -z "$script" ] || { echo "scripts are the stand-in's: --script does not go with --real"; exit 2; }
  [ -x "$bundle" ] || { echo "no real server at $bundle"; exit 2; }
  # The server takes a half's length in seconds, at 100 ms a cycle.
  [ $((half_cycles % 10)) -eq 0 ] || { echo "on the real server a half is a whole number of seconds: ZORV_HALF_CYCLES a multiple of 10"; exit 2; }
fi
if [ "$opponent" = idle ] && [ -n "$host" ]; then
  echo "the idle team is the stand-in's own: --opponent idle needs the stand-in"; exit 2
fi

echo "== build ($build)"
if ! { cmake -S "$root" -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target player coach standin realserver_report >/dev/null; }; then
  echo "build failed: run cmake --build $build to see why"
  exit 1
fi

work=$(mktemp -d /tmp/zorv_play_XXXXXX)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; fi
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
mode=running  # standin, real or running (a server started elsewhere)
if [ -n "$real" ]; then
  mode=real
  host=127.0.0.1
  port=$("$build/tools/realserver/realserver_report" --free-ports) || { echo "no three free ports in a row"; exit 1; }
  coach_port=$((port + 2))
  # With both teams the kick-off waits for all 22 players; one team alone kicks off
  # after the connect wait.
  connect_wait=50
  [ "$opponent" = self ] && connect_wait=300
  mkdir -p "$work/home"
  (cd "$work" && RCSS_HOME="$work/home" exec "$bundle" server::port="$port" server::coach_port=$((port + 1)) \
    server::olcoach_port="$coach_port" server::auto_mode=true server::half_time=$((half_cycles / 10)) \
    server::nr_normal_halfs="$halves" server::nr_extra_halfs=0 \
    server::penalty_shoot_outs=$([ -n "$penalties" ] && echo true || echo false) \
    server::kick_off_wait=30 server::connect_wait="$connect_wait" server::game_over_wait=20 \
    server::game_log_dated=false server::text_log_dated=false server::game_log_fixed=true \
    server::text_log_fixed=true server::game_log_fixed_name=match server::text_log_fixed_name=match \
    >"$work/server.out" 2>"$work/server.err") &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q '^Using simulator' "$work/server.out" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "the real server did not start"; cat "$work/server.err"; exit 1
  fi
  echo "== real server (rcssserver) on 127.0.0.1:$port, a match of $halves x $half_cycles cycles: ${teams[*]}${opponent:+ against ${opponent/self/$other}}"
elif [ -z "$host" ]; then
  mode=standin
  host=127.0.0.1
  idle_args=()
  [ "$opponent" = idle ] && idle_args=(--idle-team Idle)
  [ -n "$noise" ] && idle_args+=(--noise "$noise")
  [ -n "$penalties" ] && idle_args+=(--penalty-shoot-outs)
  [ -n "$script" ] && idle_args+=(--script "$script")
  [ -n "${ZORV_HALVES:-}" ] && idle_args+=(--halves "$halves")
  # With both teams the kick-off waits for all 22 players; one team alone kicks off
  # after the connect wait.
  connect_wait=40
  [ "$opponent" = self ] && connect_wait=150
  "$build/tools/standin/standin" --free-ports --record "$work/record.tsv" --summary "$work/summary.txt" \
    --half-cycles "$half_cycles" --connect-wait "$connect_wait" --kick-off-wait 20 --game-over-wait 30 "${idle_args[@]}" \
    >"$work/standin.out" 2>"$work/standin.err" &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q '^player_port=' "$work/standin.out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/^player_port=\([0-9]*\) coach_port=.*/\1/p' "$work/standin.out")
  coach_port=$(sed -n 's/^player_port=[0-9]* coach_port=\([0-9]*\)/\1/p' "$work/standin.out")
  if [ -z "$port" ]; then
    echo "the stand-in server did not start"; cat "$work/standin.err"; exit 1
  fi
  echo "== stand-in server on 127.0.0.1:$port, a match of $halves x $half_cycles cycles: ${teams[*]}${opponent:+ against ${opponent/self/$other}}"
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
if [ -n "$server_pid" ]; then
  # Both servers end a little after time_over.
  for _ in $(seq 100); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null
  server_pid=
fi
if [ "$mode" = real ]; then
  if ! "$build/tools/realserver/realserver_report" "$work/match.rcl" "$work/match.rcg" "$work/server.out" \
      >"$work/report.txt" 2>"$work/report.err"; then
    echo "the real server's logs cannot be read: $(cat "$work/report.err")"
  fi
fi

echo "== what happened (files in $work)"
format="%-22s %-9s %6s %5s %9s %9s %9s %7s %5s %5s %5s %7s %5s %s\n"
printf "$format" program connected cycles time datagrams body_sent body_done refused empty twice views on_body busy exit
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
    if [ "$mode" = standin ] && [ -f "$work/record.tsv" ] && [ -f "$work/summary.txt" ]; then
      row=$(awk -F'\t' -v c="$client" '
        $4 == c && $5 == "send" && ($6 ~ /^\(init [lr] [0-9]+ / || $6 ~ /^\(init [lr] ok\)/) { connected = 1 }
        $4 == c && $5 == "send" && ($6 ~ /^\(sense_body / || $6 ~ /^\(see_global /) { cycles++; last = $3 }
        END { if (connected) printf "%d %d", cycles, last }' "$work/record.tsv")
      if [ -n "$row" ]; then
        read -r cycles last <<<"$row"
        read -r datagrams empty body_sent body_done refused twice views < <(awk -v c="$client" \
          '$1 == "client" && $2 == c { print $4, $6, $8, $10, $12, $14, $16 }' "$work/summary.txt")
        printf "$format" "$t/$name" yes "$cycles" "$last" "${datagrams:--}" "${body_sent:--}" "${body_done:--}" \
          "${refused:--}" "${empty:--}" "${twice:--}" "${views:--}" - "$busy" "${status[$name]:-?}"
      else
        printf "$format" "$t/$name" no - - - - - - - - - - "$busy" "${status[$name]:-?}"
      fi
    elif [ "$mode" = real ] && [ -f "$work/report.txt" ]; then
      # The report's client line: "client l3 Zorv_3 datagrams D cycles C last T body_sent B
      # refused R empty E twice W views_twice V play_on P play_on_body Q play_on_body_share S".
      row=$(awk -v c="$client" -v t="$t" '$1 == "client" && $2 == c && index($3, t "_") == 1 && length($3) > length(t) + 1 &&
          substr($3, length(t) + 2) !~ /_/ { print $7, $9, $5, $11, $13, $15, $17, $19, $25 }' "$work/report.txt")
      if [ -n "$row" ]; then
        read -r cycles last datagrams body_sent refused empty twice views share <<<"$row"
        [ "$share" = - ] || share="$share%"
        printf "$format" "$t/$name" yes "$cycles" "$last" "$datagrams" "$body_sent" - "$refused" "$empty" "$twice" \
          "$views" "$share" "$busy" "${status[$name]:-?}"
      else
        printf "$format" "$t/$name" no - - - - - - - - - - "$busy" "${status[$name]:-?}"
      fi
    else
      # A program that could not connect says so and ends with 1; one that played ends with 0.
      connected=?
      if grep -q 'Error to initiate connection with server' "$work/$t/$name.out" 2>/dev/null; then
        connected=no
      elif [ "${status[$name]:-}" = 0 ]; then
        connected=yes
      fi
      printf "$format" "$t/$name" "$connected" ? ? ? ? ? ? ? ? ? ? "$busy" "${status[$name]:-?}"
    fi
  done
  unset status
done
echo "columns: connected (the server took its init), cycles (on the stand-in: sense_body or see_global"
echo "  received; on the real server: cycles in which it sent a datagram), time (its last cycle),"
echo "  datagrams sent, body_sent (dash, turn, kick, tackle, catch, move), body_done (executed in the"
echo "  cycle they were sent for; stand-in only), refused (commands the server refused; on the real"
echo "  server: datagrams it could not parse), empty datagrams, twice (cycles with a command of a kind"
echo "  twice or two body commands), views (cycles with two change_view), on_body (real server only:"
echo "  share of its play_on cycles not frozen by its own tackle with a body command), busy (its \"Busy..\" lines) and its exit status."
if [ "$mode" = running ]; then
  echo "against a running server only connected (from the program's own output), busy and exit are"
  echo "  known (\"?\" elsewhere): the other columns come from the server's own record, which stays"
  echo "  with that server; nor can the score be known (the players keep no record of what they hear)."
fi
if [ "$opponent" = idle ]; then echo "the right side: the stand-in's eleven idle players (Idle)"; fi
if [ "$mode" = standin ] && [ -f "$work/summary.txt" ]; then
  read -r _ left right < <(grep '^score ' "$work/summary.txt")
  read -r _ pl pr < <(grep '^penalties ' "$work/summary.txt")
  echo "score $left-$right$([ "$pl$pr" != 00 ] && echo " (penalties $pl-$pr)")"
  # Each goal and its scorer: the last player of the scoring side who kicked or
  # tackled before the goal's step.
  awk 'NR == FNR { if ($1 == "event" && ($4 == "kick" || $4 == "tackle")) { n++; step[n] = $3; who[n] = $5 } next }
    $1 == "mode" && ($3 == "goal_l" || $3 == "goal_r") {
      s = substr($3, 6, 1); scorer = "-"
      for (i = 1; i <= n; i++) if (step[i] <= $4 && substr(who[i], 1, 1) == s) scorer = who[i]
      line = line sprintf(" %s@%s:%s", $3, $2, scorer) }
    END { print "goals (scorer: the last of the scoring side to kick or tackle the ball):" (line == "" ? " none" : line) }' \
    "$work/summary.txt" "$work/summary.txt"
  echo "play modes: $(awk '$1 == "mode" { printf "%s%s@%s", sep, $3, $2; sep = " " }' "$work/summary.txt")"
  # Goals per half (halves of ZORV_HALF_CYCLES cycles; goals after the last half, in
  # the extra halves, count in the last).
  awk -v h="$half_cycles" -v n="$halves" '$1 == "mode" && ($3 == "goal_l" || $3 == "goal_r") {
      half = int($2 / h) + 1; if (half > n) half = n; g[$3, half]++ }
    END { printf "goals per half (left-right):"; for (i = 1; i <= n; i++) printf " %d-%d", g["goal_l", i], g["goal_r", i]; print "" }' \
    "$work/summary.txt"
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
if [ "$mode" = real ] && [ -f "$work/report.txt" ]; then
  read -r _ left right < <(grep '^score ' "$work/report.txt")
  printed=$(awk '$1 == "printed_score" { print $2 "-" $3 }' "$work/report.txt")
  echo "score $left-$right (the server printed ${printed:-no score})"
  echo "goals (scorer: the last of the scoring side to kick or tackle the ball):$(awk '$1 == "goal" {
      printf " goal_%s@%s:%s", $3, $2, $5; n++ } END { if (!n) printf " none" }' "$work/report.txt")"
  echo "play modes: $(awk '$1 == "mode" { printf "%s%s@%s", sep, $3, $2; sep = " " }' "$work/report.txt")"
  echo "kick-offs (taker):$(awk '$1 == "kick_off" { printf " kick_off_%s@%s:%s%s", $3, $2, $6,
      ($5 == "taken" ? "" : $5 == "cut_by_end" ? " (the half ended first)" : " not taken") ($8 == "-" ? "" : " outside their half: " $8) ($10 == "-" ? "" : " no move before it: " $10) }' "$work/report.txt")"
  echo "game record (open it with a soccer monitor or log player to watch): $work/match.rcg; text log: $work/match.rcl"
  if grep -q '^Error parsing' "$work/server.err"; then
    echo "the server could not parse: $(grep '^Error parsing' "$work/server.err" | sort | uniq -c | tr -s ' ' | head -5 | tr '\n' ';')"
  fi
fi
if [ "$team_status" -eq 0 ]; then echo "every program ended with status 0"; else echo "some program failed"; fi
exit "$team_status"
