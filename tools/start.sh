#!/usr/bin/env bash
# Starts the team against a server: the goalie (-goalie), ten field players and
# the online coach. Waits for all of them, or stops them on
# Ctrl-C / SIGTERM, then prints each one's exit status.
#
#   tools/start.sh [options] [HOST [PORT]]
#     HOST                 the server (default 127.0.0.1)
#     PORT                 its player port (default 6000); the coach uses PORT + 2
#     -t, --team NAME      team name (default Zorv)
#     -n, --players N      how many players, the goalie first (default 11)
#     -c, --coach-port N   the online coach's port (default PORT + 2)
#     --no-coach           do not start the coach
#     -b, --build DIR      where the programs are (default build/)
#     -l, --logs DIR       one output file per program (default: a new folder in /tmp)
#     -h, --help
#
# Exit status 0 when every program ended with 0, else 1; a failed program's last
# three lines of output (its reason) are printed below its status.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
host=127.0.0.1
port=6000
team=Zorv
players=11
coach_port=
with_coach=1
build="$root/build"
logs=
positional=()
# The value of an option, which must follow it.
value_of() {
  if [ $# -lt 2 ]; then
    echo "start.sh: $1 needs a value" >&2
    exit 2
  fi
  printf '%s' "$2"
}
while [ $# -gt 0 ]; do
  case "$1" in
    -t|--team) team=$(value_of "$@") || exit 2; shift 2 ;;
    -n|--players) players=$(value_of "$@") || exit 2; shift 2 ;;
    -c|--coach-port) coach_port=$(value_of "$@") || exit 2; shift 2 ;;
    --no-coach) with_coach=0; shift ;;
    -b|--build) build=$(value_of "$@") || exit 2; shift 2 ;;
    -l|--logs) logs=$(value_of "$@") || exit 2; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "start.sh: unknown option $1" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
[ ${#positional[@]} -ge 1 ] && host=${positional[0]}
[ ${#positional[@]} -ge 2 ] && port=${positional[1]}
if [ ${#positional[@]} -gt 2 ]; then echo "start.sh: too many arguments" >&2; exit 2; fi
case "$port$players" in *[!0-9]*) echo "start.sh: port and player count are numbers" >&2; exit 2 ;; esac
[ -n "$coach_port" ] || coach_port=$((port + 2))
player="$build/player"
if [ ! -x "$player" ]; then
  echo "start.sh: no player program at $player (build first)" >&2
  exit 2
fi
coach=
for candidate in "$build/coach/coach" "$build/coach_program" "$build/bin/coach"; do
  if [ -f "$candidate" ] && [ -x "$candidate" ]; then coach=$candidate; break; fi
done
[ -n "$logs" ] || logs=$(mktemp -d /tmp/zorv_team_XXXXXX)
mkdir -p "$logs"

pids=()
names=()
outputs=()
stopping=0
stop_all() {
  stopping=1
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
}
trap stop_all INT TERM

echo "team $team against $host:$port, outputs in $logs"
for ((i = 1; i <= players; i++)); do
  args=(-team_name "$team" -server_ip "$host" -player_port "$port")
  name="player$i"
  if [ "$i" -eq 1 ]; then
    args+=(-goalie)
    name="player1_goalie"
  fi
  "$player" "${args[@]}" >"$logs/$name.out" 2>&1 &
  pids+=($!)
  names+=("$name")
  outputs+=("$logs/$name.out")
  # One at a time, as the server hands out the uniform numbers in arrival order.
  sleep 0.1
done
if [ "$with_coach" -eq 1 ] && [ -n "$coach" ]; then
  "$coach" -team_name "$team" -server_ip "$host" -coach_port "$coach_port" >"$logs/coach.out" 2>&1 &
  pids+=($!)
  names+=(coach)
  outputs+=("$logs/coach.out")
fi

failed=0
for idx in "${!pids[@]}"; do
  # wait returns early when a signal arrives; wait again until this one ended.
  while :; do
    wait "${pids[$idx]}"
    status=$?
    if kill -0 "${pids[$idx]}" 2>/dev/null; then continue; fi
    break
  done
  if [ "$status" -eq 0 ]; then
    echo "${names[$idx]}: exit $status"
  else
    # The reason is in the program's last lines (its start-up or socket error).
    echo "${names[$idx]}: exit $status, its last lines:"
    grep -v '^[[:space:]]*$' "${outputs[$idx]}" 2>/dev/null | tail -n 3 | sed 's/^/  /'
    failed=1
  fi
done
[ "$stopping" -eq 1 ] && echo "stopped on request"
exit "$failed"
