#!/usr/bin/env bash
# Plays a short match and tells what happened (the report: tools/report/).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/team_folder.sh"
build="${ZORV_BUILD:-$root/build}"
team="${ZORV_TEAM:-Zorv}"
half_cycles="${ZORV_HALF_CYCLES:-100}"
halves="${ZORV_HALVES:-2}"
bundle="$root/../shared/rcssserver/rcssserver"

usage() {
  cat <<EOF
usage: tools/play.sh [--real [--record] [--fullstate] [--truth PARTS]] [--opponent self|idle|none|DIR]
                     [--noise SEED] [--penalties] [--script FILE] [--no-build] [HOST [PORT]]
  (no host)            against the project's stand-in server
  --real               against the real server, started here on free ports: ZORV_RCSSSERVER
                       if set, else rcssserver on the PATH, else the bundle in
                       ../shared/rcssserver/; its game record (.rcg: open it with a soccer
                       monitor or log player to watch the match) and text log (.rcl) stay
                       in the match's folder
  --record             (with --real) our team talks to the server through a relay
                       (tools/relay/) that keeps every datagram of each of our programs,
                       both ways, with its time and cycle: record/TEAM_N.tsv,
                       record/TEAM_coach.tsv in the match's folder
  --fullstate          (with --real) the server sends our side (the left: our team connects
                       first) its full state every cycle, server::fullstate_l; a
                       diagnostic, which no competition allows
  --truth PARTS        (with --real; implies --fullstate and --record) the relay hands each
                       of our players a fullstate of only PARTS, a comma list of self,
                       ball, teammates, opponents or all; the rest comes from its senses
  HOST [PORT]          against a running server (default port 6000)
  --opponent self      a second instance of the team plays the other side (the default)
  --opponent idle      the stand-in's team of idle players plays the other side (stand-in only)
  --opponent none      the team plays alone
  --opponent DIR       the team in DIR plays the other side: a folder with a start.sh taking
                       -t NAME -h HOST -p PORT -P COACH_PORT (the bundled opponent:
                       ../shared/opponents/base), named after the folder; its programs are
                       stopped with the match. Another Zorv checkout: DIR is its tools/
                       (named after the checkout); that start.sh runs the programs of its
                       own checkout's build/, so build there first (cmake -S CHECKOUT -B
                       CHECKOUT/build -G Ninja && cmake --build CHECKOUT/build --target
                       player coach)
  --noise SEED         the stand-in's noise, seeded with SEED (stand-in only; the real
                       server always has its noise)
  --penalties          a penalty shoot-out when the score is level at the end
  --script FILE        the stand-in's script (scripted set pieces and shots: see
                       tools/standin/README.md and tools/standin/tests/matches/; stand-in only)
  --no-build           use the programs already built (tools/versus.sh builds once for all)
  -h, --help           this text

Builds what is missing (the programs, the report, the stand-in and the truth tool
build/tools/truth/truth_replay), starts the server unless a host is given, runs the
team (tools/start.sh) and its opponent until the match ends, then prints the report:
the result ("Zorv 1 - 2 base: base won") and the goals with their scorers, a table of
the programs (its columns are explained under it), whether the match was healthy
(every program ended with status 0 and refused nothing, play_on in every half, every
kick-off taken) with the reasons when it was not, the play modes in order; on the
stand-in the goals per half, the goalies' catches and who touched the ball in each set
piece (the takers); on the real server the kick-offs and a row per goal at its shot.
While the match plays, a line every 10 s gives the cycle and the score (against a
server started elsewhere, which keeps its log, the time). On the real server, which
keeps the clock of 100 ms a cycle, the header says how long the match plays.
Host, port and team names are checked before anything is built or started. An
opponent whose team script fails stops the match. Ctrl-C stops the match and names
its folder. Every match leaves its folder, /tmp/zorv_play_XXXXXX (the report, each
program's output, the server's logs and records): remove it when done with it.
Exit status 0 for a healthy match, 1 for one that is not, 2 for a wrong command line
or an opponent whose team script failed.
Environment: ZORV_TEAM (default Zorv), ZORV_OPPONENT_TEAM (default Zorv2, or the
opponent's folder name), ZORV_HALF_CYCLES (default 100, a multiple of 10 on the real
server), ZORV_HALVES (default 2), ZORV_BUILD (default build/), ZORV_RCSSSERVER.
EOF
}
# A wrong command line: the reason, then where the usage is.
refuse() {
  echo "play.sh: $*" >&2
  echo "play.sh --help shows the options" >&2
  exit 2
}
# An option's value is the next word, never the next option: refuse_option_value
# OPTION WORD refuses a word that begins with '-'.
refuse_option_value() {
  [[ $2 != -* ]] || refuse "$1 needs a value ($2 is an option)"
}

real=
record=
fullstate=
truth=
opponent=self
noise=
penalties=
script=
no_build=
host=
port=6000
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --real) real=1; shift ;;
    --record) record=1; shift ;;
    --fullstate) fullstate=1; shift ;;
    --truth)
      [ $# -ge 2 ] || refuse "--truth needs a comma list of self, ball, teammates, opponents or all"
      truth=$2; fullstate=1; record=1; shift 2
      [[ $truth =~ ^[^,]+(,[^,]+)*$ ]] || refuse "--truth '$truth': a comma list of self, ball, teammates, opponents or all"
      IFS=, read -r -a words <<<"$truth"
      for part in "${words[@]}"; do
        case "$part" in
          self|ball|teammates|opponents|all) ;;
          *) refuse "--truth $truth: '$part' is none of self, ball, teammates, opponents, all" ;;
        esac
      done ;;
    --opponent)
      [ $# -ge 2 ] || refuse "--opponent needs a value: self, idle, none or a team's folder"
      refuse_option_value "$1" "$2"
      opponent=$2; shift 2
      case "$opponent" in
        self|idle|none) ;;
        *)
          why=$(team_folder_refusal "$opponent")
          [ -d "$opponent" ] || why="$why (nor self, idle or none)"
          [ -z "$why" ] || refuse "--opponent $opponent: $why" ;;
      esac ;;
    --noise)
      [ $# -ge 2 ] || refuse "--noise needs a seed"
      refuse_option_value "$1" "$2"
      noise=$2; shift 2
      [[ $noise =~ ^[0-9]+$ ]] || refuse "--noise $noise: the seed is a whole number" ;;
    --penalties) penalties=1; shift ;;
    --script)
      [ $# -ge 2 ] || refuse "--script needs a file"
      refuse_option_value "$1" "$2"
      script=$2; shift 2
      [ -f "$script" ] || refuse "--script $script: no such file" ;;
    --no-build) no_build=1; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) refuse "unknown option $1" ;;
    *) positional+=("$1"); shift ;;
  esac
done
[ ${#positional[@]} -le 2 ] || refuse "too many arguments: ${positional[*]}"
[ ${#positional[@]} -ge 1 ] && host=${positional[0]}
[ ${#positional[@]} -ge 2 ] && port=${positional[1]}
[[ $half_cycles =~ ^[0-9]+$ && $half_cycles -gt 0 ]] || refuse "ZORV_HALF_CYCLES is a number of cycles: $half_cycles"
[[ $halves =~ ^[0-9]+$ && $halves -gt 0 ]] || refuse "ZORV_HALVES is a number of halves: $halves"
opponent_dir=
case "$opponent" in self|idle|none) ;; *) opponent_dir=$(cd "$opponent" && pwd) ;; esac
other="${ZORV_OPPONENT_TEAM:-Zorv2}"
if [ -n "$opponent_dir" ] && [ -z "${ZORV_OPPONENT_TEAM:-}" ]; then
  # Named after its folder; a checkout's tools/ after the checkout.
  named=$opponent_dir
  [ "$(basename "$named")" = tools ] && named=$(dirname "$named")
  other=$(basename "$named" | tr -cd 'A-Za-z0-9_-' | cut -c1-15)
  [ -n "$other" ] && [ "$other" != "$team" ] || other=Opponent
fi
# What the team script would refuse (host, port, a team's name) is refused here,
# before anything is built or started, in the team script's own words.
if [ -n "$host" ]; then
  why=$("$root/tools/start.sh" --check -h "$host" -p "$port" 2>&1) || refuse "${why#start.sh: }"
fi
why=$("$root/tools/start.sh" --check -t "$team" 2>&1) || refuse "ZORV_TEAM: ${why#start.sh: }"
case "$opponent" in
  none) ;;
  idle) other=Idle ;;
  *)
    # The opponent's folder gives a name of the safe letters; the user's name is checked.
    why=$("$root/tools/start.sh" --check -t "$other" 2>&1) || refuse "ZORV_OPPONENT_TEAM: ${why#start.sh: }"
    [ "$other" != "$team" ] ||
      refuse "both teams are named $team: the two sides need two names (ZORV_TEAM, ZORV_OPPONENT_TEAM)" ;;
esac
server=
if [ -n "$real" ]; then
  [ -z "$host" ] || refuse "--real starts the real server here: give no host"
  [ "$opponent" != idle ] || refuse "the idle team exists only on the stand-in: --opponent idle does not go with --real"
  [ -z "$noise" ] || refuse "--noise SEED seeds the stand-in's noise: the real server has its own noise always, --real takes no seed"
  [ -z "$script" ] || refuse "scripts are the stand-in's: --script does not go with --real"
  # The server takes a half's length in seconds, at 100 ms a cycle.
  [ $((half_cycles % 10)) -eq 0 ] || refuse "on the real server a half is a whole number of seconds: ZORV_HALF_CYCLES a multiple of 10"
  if [ -n "${ZORV_RCSSSERVER:-}" ]; then
    server=$ZORV_RCSSSERVER
    [ -x "$server" ] || { echo "ZORV_RCSSSERVER is $server, which is no program"; exit 2; }
  elif server=$(command -v rcssserver); then
    :
  elif [ -x "$bundle" ]; then
    server=$bundle
  else
    echo "no real server: set ZORV_RCSSSERVER to its program, put rcssserver on the PATH, or unpack the bundle at $bundle"
    exit 2
  fi
fi
[ -z "$fullstate" ] || [ -n "$real" ] || refuse "--fullstate and --truth are the real server's full state: they go with --real"
[ -z "$record" ] || [ -n "$real" ] || refuse "--record records a match on the real server: it goes with --real"
if [ "$opponent" = idle ] && [ -n "$host" ]; then
  refuse "the idle team is the stand-in's own: --opponent idle needs the stand-in"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv_play_XXXXXX")
# The real server runs in a folder of its own: it writes its configuration files to
# "~/.rcssserver/" without expanding the "~" (a folder of that name where it runs);
# the folder goes when the server ends. Its logs go to the match's folder.
server_home="$work/server_home"
server_pid=
opponent_pid=
relay_pid=
pids=()
build_pid=
cleanup() {
  if [ -n "$build_pid" ]; then kill -TERM -- "-$build_pid" 2>/dev/null || true; fi
  if [ -n "$relay_pid" ]; then kill -TERM "$relay_pid" 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; fi
  rm -rf "$server_home"
  if [ -n "$opponent_pid" ]; then
    # The opponent's script and its programs form a process group of their own.
    kill -TERM -- "-$opponent_pid" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 -- "-$opponent_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$opponent_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
# One line on Ctrl-C: where what the match left is.
trap 'echo "play.sh: stopped; the match folder: $work"; exit 130' INT TERM

if [ -z "$no_build" ]; then
  echo "== build ($build; its output in $work/build.log)"
  # In a session of its own, so that Ctrl-C's cleanup stops it and all it started.
  setsid -w bash -c 'cmake -S "$1" -B "$2" -G Ninja && shift 2 && nice -n 10 cmake --build "$0" --target "$@"' \
    "$build" "$root" "$build" player coach standin match_report realserver_report truth_replay ${record:+relay} \
    >"$work/build.log" 2>&1 </dev/null &
  build_pid=$!
  shown=
  ticks=0
  while kill -0 "$build_pid" 2>/dev/null; do
    sleep 1
    # A line every 10 seconds with the build's last step ("[12/145]").
    if [ $((++ticks % 10)) -eq 0 ]; then
      step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$work/build.log" | tail -n 1)
      [ -n "$step" ] && [ "$step" != "$shown" ] && echo "   building: step ${step//[\[\]]/}" && shown=$step
    fi
  done
  wait "$build_pid" || { build_pid=; echo "build failed: run cmake --build $build to see why (or read $work/build.log)"; exit 1; }
  build_pid=
fi
for program in "$build/player" "$build/tools/report/match_report" "$build/tools/realserver/realserver_report" ${record:+"$build/tools/relay/relay"}; do
  [ -x "$program" ] || { echo "no $program: build first (without --no-build)"; exit 1; }
done

# Starts one of our teams in the background (its outputs in $work/TEAM/); its pid in team_pid.
start_team() {
  mkdir -p "$work/$1"
  "$root/tools/start.sh" -t "$1" -b "$build" -l "$work/$1" ${3:+-P "$3"} -h "$host" -p "$2" >"$work/$1.start" &
  team_pid=$!
}

# Our teams (the report's) and the name of the other side, for the header.
teams=("$team")
against=
case "$opponent" in
  self) teams+=("$other"); against=" against $other" ;;
  idle) against=" against the idle team" ;;
  none) against=" alone" ;;
  *) against=" against $other ($opponent_dir)" ;;
esac
both=1
[ "$opponent" = none ] && both=
mode=running  # standin, real or running (a server started elsewhere)
if [ -n "$real" ]; then
  mode=real
  host=127.0.0.1
  # With both teams the kick-off waits for all 22 players; one team alone kicks off
  # after the connect wait.
  connect_wait=50
  [ -n "$both" ] && connect_wait=300
  mkdir -p "$server_home"
  # Another program may take the free ports before the server does: then it ends at
  # once, and the next attempt takes other ports.
  for _ in 1 2 3; do
    port=$("$build/tools/realserver/realserver_report" --free-ports) || { echo "no three free ports in a row"; exit 1; }
    coach_port=$((port + 2))
    (cd "$server_home" && RCSS_HOME="$server_home" exec "$server" server::port="$port" server::coach_port=$((port + 1)) \
      server::olcoach_port="$coach_port" server::auto_mode=true server::half_time=$((half_cycles / 10)) \
      server::nr_normal_halfs="$halves" server::nr_extra_halfs=0 \
      server::penalty_shoot_outs=$([ -n "$penalties" ] && echo true || echo false) \
      server::kick_off_wait=30 server::connect_wait="$connect_wait" server::game_over_wait=20 \
      server::game_log_dated=false server::text_log_dated=false server::game_log_fixed=true \
      server::text_log_fixed=true server::game_log_fixed_name=match server::text_log_fixed_name=match \
      server::fullstate_l=$([ -n "$fullstate" ] && echo true || echo false) \
      server::game_log_dir="$work/" server::text_log_dir="$work/" \
      >"$work/server.out" 2>"$work/server.err") &
    server_pid=$!
    for _ in $(seq 100); do
      grep -q '^Using simulator' "$work/server.out" 2>/dev/null && break
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.05
    done
    sleep 0.3
    kill -0 "$server_pid" 2>/dev/null && break
    server_pid=
  done
  if [ -z "$server_pid" ]; then
    echo "the real server ($server) did not start"; cat "$work/server.err"; exit 1
  fi
  # The server's clock: 100 ms a cycle, whatever the players do.
  play_seconds=$((halves * half_cycles / 10))
  length="$((play_seconds / 60)) min"
  [ $((play_seconds % 60)) -eq 0 ] || length+=" $((play_seconds % 60)) s"
  [ "$play_seconds" -ge 60 ] || length="$play_seconds s"
  echo "== real server ($server) on 127.0.0.1:$port, a match of $halves x $half_cycles cycles" \
    "($length of play; the cycle and score every 10 s): $team$against"
  [ -z "$fullstate" ] || echo "== full state on for $team (the left side)${truth:+; our players are handed only: $truth}"
elif [ -z "$host" ]; then
  mode=standin
  host=127.0.0.1
  standin_args=()
  [ "$opponent" = idle ] && standin_args=(--idle-team Idle)
  [ -n "$noise" ] && standin_args+=(--noise "$noise")
  [ -n "$penalties" ] && standin_args+=(--penalty-shoot-outs)
  [ -n "$script" ] && standin_args+=(--script "$script")
  [ -n "${ZORV_HALVES:-}" ] && standin_args+=(--halves "$halves")
  connect_wait=40
  [ -n "$both" ] && connect_wait=150
  "$build/tools/standin/standin" --free-ports --record "$work/record.tsv" --summary "$work/summary.txt" \
    --half-cycles "$half_cycles" --connect-wait "$connect_wait" --kick-off-wait 20 --game-over-wait 30 "${standin_args[@]}" \
    >"$work/standin.out" 2>"$work/standin.err" &
  server_pid=$!
  ports=
  for _ in $(seq 100); do
    ports=$(grep -m 1 '^player_port=' "$work/standin.out" 2>/dev/null) && break
    sleep 0.05
  done
  # "player_port=P coach_port=C"
  port=${ports#player_port=}
  port=${port%% *}
  coach_port=${ports##*coach_port=}
  if [ -z "$ports" ] || [ -z "$port" ]; then
    echo "the stand-in server did not start"; cat "$work/standin.err"; exit 1
  fi
  echo "== stand-in server on 127.0.0.1:$port, a match of $halves x $half_cycles cycles: $team$against"
else
  coach_port=
  echo "== server $host:$port: $team$against"
fi

relay_port=
if [ -n "$record" ]; then
  # Our team (the first) talks to the relay's ports, the relay to the server's.
  mkdir -p "$work/record"
  "$build/tools/relay/relay" --server-port "$port" --server-coach-port "$coach_port" --record "$work/record" ${truth:+--truth "$truth"} \
    >"$work/relay.out" 2>"$work/relay.err" &
  relay_pid=$!
  ports=
  for _ in $(seq 100); do
    ports=$(grep -m 1 '^player_port=' "$work/relay.out" 2>/dev/null) && break
    kill -0 "$relay_pid" 2>/dev/null || break
    sleep 0.05
  done
  relay_port=${ports#player_port=}
  relay_port=${relay_port%% *}
  relay_coach_port=${ports##*coach_port=}
  if [ -z "$ports" ] || [ -z "$relay_port" ]; then
    echo "the relay did not start"; cat "$work/relay.err"; exit 1
  fi
  echo "== recording: our team through the relay on 127.0.0.1:$relay_port (coach $relay_coach_port), into $work/record"
fi
# Microseconds from the header on: a progress line at each mark, 9.5 s apart, so that
# with the polling and the log's reading no two lines are more than 10 s apart.
started=${EPOCHREALTIME/[.,]/}
for t in "${teams[@]}"; do
  if [ -n "$relay_port" ] && [ "$t" = "$team" ]; then
    start_team "$t" "$relay_port" "$relay_coach_port"
  else
    start_team "$t" "$port" "$coach_port"
  fi
  pids+=("$team_pid")
  sleep 1.5  # the first team to connect takes the left side
done
if [ -n "$opponent_dir" ]; then
  # In a session of its own: its process group is stopped with the match.
  setsid "$opponent_dir/start.sh" -t "$other" -h "$host" -p "$port" -P "${coach_port:-$((port + 2))}" \
    >"$work/$other.opponent" 2>&1 </dev/null &
  opponent_pid=$!
fi
# The cycle and the score so far, from the server's log: the real server's text log
# (its last cycle "CYCLE,STEP<tab>...") or the stand-in's record (the cycle in its
# third column), and in either the referee's goals ("referee goal_l_2": the left's
# 2nd). A server started elsewhere keeps its log: then the time since the start.
progress() {
  local seconds=$1 log cycle goals left right
  case "$mode" in
    real)
      log="$work/match.rcl"
      cycle=$(tail -n 100 "$log" 2>/dev/null | grep -ao '^[0-9]*,[0-9]*'$'\t' | tail -n 1 | cut -d, -f1) ;;
    standin)
      log="$work/record.tsv"
      cycle=$(tail -n 1 "$log" 2>/dev/null | cut -f3)
      [[ $cycle =~ ^[0-9]+$ ]] || cycle= ;;
    *)
      echo "   ${seconds} s: our programs still play (the cycle and score stay with the server)"
      return ;;
  esac
  goals=$(grep -ao 'referee goal_[lr]_[0-9]*' "$log" 2>/dev/null)
  left=$(grep -o 'goal_l_[0-9]*' <<<"$goals" | tail -n 1 | cut -d_ -f3)
  right=$(grep -o 'goal_r_[0-9]*' <<<"$goals" | tail -n 1 | cut -d_ -f3)
  if [ -z "$cycle" ] || [ "$cycle" -eq 0 ]; then
    echo "   ${seconds} s: waiting for the kick-off"
  else
    echo "   ${seconds} s: cycle $cycle of $((halves * half_cycles)), score ${left:-0}-${right:-0}"
  fi
}
# Whether the referee has ended the match, by the server's log (a server started
# elsewhere keeps its own: not known, so not over).
match_over() {
  case "$mode" in
    real) grep -aq 'referee time_over' "$work/match.rcl" 2>/dev/null ;;
    standin) grep -aq 'referee time_over' "$work/record.tsv" 2>/dev/null ;;
    *) false ;;
  esac
}
# The opponent's team script's end: one that only starts its programs ends with 0;
# one that failed while the match was on (opponent_ended during) stops the match, as
# it cannot be played. A status after the match (its programs' at the end, or our
# SIGTERM to what was left) is only told.
opponent_status=
opponent_failed=
opponent_ended() {
  wait "$opponent_pid"
  opponent_status=$?
  if [ "$opponent_status" -ne 0 ] && [ "$1" = during ] && ! match_over; then
    opponent_failed=1
    echo "   the opponent's team script ($other) ended with status $opponent_status: the match stops"
  fi
}
marks=1
while :; do
  running=
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
  [ -n "$running" ] || break
  sleep 0.1
  elapsed=$((${EPOCHREALTIME/[.,]/} - started))
  if [ "$elapsed" -ge $((marks * 9500000)) ]; then
    progress $((elapsed / 1000000))
    marks=$((marks + 1))
  fi
  if [ -n "$opponent_pid" ] && [ -z "$opponent_status" ] && ! kill -0 "$opponent_pid" 2>/dev/null; then
    opponent_ended during
    if [ -n "$opponent_failed" ]; then
      for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
      if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; fi
    fi
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
pids=()
if [ -n "$server_pid" ]; then
  # Both servers end a little after time_over.
  for _ in $(seq 100); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null
  server_pid=
  rm -rf "$server_home"
fi
if [ -n "$opponent_pid" ] && [ -z "$opponent_status" ]; then
  # Its programs leave a few seconds after the server.
  for _ in $(seq 100); do kill -0 "$opponent_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$opponent_pid" 2>/dev/null && kill -TERM -- "-$opponent_pid" 2>/dev/null
  opponent_ended after
fi
if [ -n "$relay_pid" ]; then
  # It ends by itself a few seconds after the match; its files are written on SIGTERM too.
  for _ in $(seq 50); do kill -0 "$relay_pid" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$relay_pid" 2>/dev/null || true
  wait "$relay_pid" 2>/dev/null
  relay_pid=
fi

echo "== what happened (files in $work)"
report_args=(--server "$mode" --work "$work" --half-cycles "$half_cycles" --halves "$halves")
for t in "${teams[@]}"; do report_args+=(--team "$t"); done
[ "$opponent" = idle ] && report_args+=(--idle)
case "$opponent" in
  self | none) ;;
  *) report_args+=(--opponent "$other") ;;
esac
if [ -n "$opponent_failed" ]; then
  report_args+=(--opponent-status "$opponent_status" --opponent-output "$work/$other.opponent")
fi
"$build/tools/report/match_report" "${report_args[@]}" | tee "$work/report.txt"
status=${PIPESTATUS[0]}
# The side the full state went to, from the game record's team line "(team 0 LEFT RIGHT ...".
left=$(grep -a -m 1 -o '^(team [0-9]* [^ ]*' "$work/match.rcg" 2>/dev/null | cut -d' ' -f3)
if [ -n "$fullstate" ] && [ "$left" != "$team" ]; then
  echo "the full state went to the left side, ${left:-nobody}, not to $team" | tee -a "$work/report.txt"
  status=1
fi
# A team that could not play: the match is no match, as a wrong command line.
[ -z "$opponent_failed" ] || status=2
if [ -z "$opponent_failed" ] && [ -n "$opponent_status" ] && [ "$opponent_status" -ne 0 ]; then
  echo "the opponent's team script ($other, its output in $work/$other.opponent) ended with status" \
    "$opponent_status after the match"
fi
exit "$status"
