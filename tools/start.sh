#!/usr/bin/env bash
# Starts the team against a server: the goalie, ten field players and the online
# coach; waits for them (or stops them on Ctrl-C / SIGTERM) and prints how each ended.
set -uo pipefail
usage() {
  cat <<'EOF'
Starts the team against a server: the goalie (-goalie), ten field players and
the online coach. Waits for all of them, or stops them on Ctrl-C / SIGTERM,
then prints how each one ended.

  tools/start.sh [options] [HOST [PORT]]
    HOST                 the server (default 127.0.0.1): a dotted address or a
                         host name that resolves, at most 15 characters
    PORT                 its player port, 1 to 65535 (default 6000); the coach
                         uses PORT + 2
    -t, --team NAME      team name (default Zorv): 1 to 15 letters, digits, '_'
                         and '-'
    -n, --players N      how many players, the goalie first (default 11)
    -c, --coach-port N   the online coach's port (default PORT + 2)
    --no-coach           do not start the coach
    -b, --build DIR      where the programs are (default build/)
    -l, --logs DIR       one output file per program (default: a new folder in /tmp)
    -h, --help           this text

Port, team name and host are checked before any program starts: a value the
programs would refuse is named once, with exit status 2.

Exit status 0 when every program ended with 0, else 1. Each program that ended
with 0 has a line "NAME: exit 0"; programs that failed alike (the same status
and the same last three lines of output, their reason) share one line, such as
"11 players and the coach: exit 1, their last lines:", with those lines below
it. The folder of outputs also holds exit_status: one line "NAME STATUS" per
program.
EOF
}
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
refuse() {
  echo "start.sh: $*" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    -t|--team) team=$(value_of "$@") || exit 2; shift 2 ;;
    -n|--players) players=$(value_of "$@") || exit 2; shift 2 ;;
    -c|--coach-port) coach_port=$(value_of "$@") || exit 2; shift 2 ;;
    --no-coach) with_coach=0; shift ;;
    -b|--build) build=$(value_of "$@") || exit 2; shift 2 ;;
    -l|--logs) logs=$(value_of "$@") || exit 2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "start.sh: unknown option $1" >&2; echo "start.sh --help lists the options" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
[ ${#positional[@]} -ge 1 ] && host=${positional[0]}
[ ${#positional[@]} -ge 2 ] && port=${positional[1]}
if [ ${#positional[@]} -gt 2 ]; then refuse "too many arguments: ${positional[*]:2}"; fi

# What every program would refuse alike is refused here once, before any starts.
# A port: the whole word a number from 1 to 65535 (leading zeros allowed, as the
# programs read it).
is_port() { [[ $1 =~ ^[0-9]+$ ]] && [ ${#1} -le 10 ] && [ $((10#$1)) -ge 1 ] && [ $((10#$1)) -le 65535 ]; }
is_port "$port" || refuse "refused port $port: a port is a whole number from 1 to 65535"
if [ -z "$coach_port" ]; then
  coach_port=$((10#$port + 2))
  if [ "$with_coach" -eq 1 ] && ! is_port "$coach_port"; then
    refuse "refused port $port: the coach's port, PORT + 2, would be $coach_port (give -c or --no-coach)"
  fi
elif [ "$with_coach" -eq 1 ] && ! is_port "$coach_port"; then
  refuse "refused coach port $coach_port: a port is a whole number from 1 to 65535"
fi
[[ $players =~ ^[0-9]+$ ]] && [ ${#players} -le 2 ] && [ $((10#$players)) -le 11 ] ||
  refuse "refused player count $players: a number from 0 to 11"
players=$((10#$players))
# The server's rule for a team name (at most 15 characters; these are the safe ones).
[[ $team =~ ^[A-Za-z0-9_-]{1,15}$ ]] ||
  refuse "refused team name '$team': a team name is 1 to 15 letters, digits, '_' and '-'"
[ ${#host} -le 15 ] || refuse "refused host $host: longer than 15 characters"
# A dotted address is taken as it stands; a name must resolve to an IPv4 address.
if ! [[ $host =~ ^[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}$ ]]; then
  getent ahostsv4 "$host" >/dev/null 2>&1 || refuse "refused host $host: it does not resolve"
fi

player="$build/player"
if [ ! -x "$player" ]; then
  refuse "no player program at $player (build first)"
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

# Waits for every program; a failed one is grouped with those that failed alike:
# the same status and the same last three lines (its reason).
failed=0
groups=()        # keys in the order they first appear
declare -A members=()
declare -A counts=()
declare -A has_coach=()
: >"$logs/exit_status"
for idx in "${!pids[@]}"; do
  # wait returns early when a signal arrives; wait again until this one ended.
  while :; do
    wait "${pids[$idx]}"
    status=$?
    if kill -0 "${pids[$idx]}" 2>/dev/null; then continue; fi
    break
  done
  name=${names[$idx]}
  echo "$name $status" >>"$logs/exit_status"
  if [ "$status" -eq 0 ]; then
    echo "$name: exit $status"
    continue
  fi
  failed=1
  reason=$(grep -v '^[[:space:]]*$' "${outputs[$idx]}" 2>/dev/null | tail -n 3)
  key="$status"$'\n'"$reason"
  if [ -z "${members[$key]+set}" ]; then
    groups+=("$key")
    members[$key]=
    counts[$key]=0
    has_coach[$key]=0
  fi
  if [ "$name" = coach ]; then
    has_coach[$key]=1
  else
    members[$key]+=" $name"
    counts[$key]=$((counts[$key] + 1))
  fi
done
for key in "${groups[@]}"; do
  status=${key%%$'\n'*}
  reason=${key#*$'\n'}
  n=${counts[$key]}
  if [ "$n" -eq 0 ]; then
    who="the coach"
  else
    if [ "$n" -eq 1 ]; then
      who=${members[$key]# }
    elif [ "$n" -eq "$players" ]; then
      who="$n players"
    else
      who="$n players (${members[$key]# })"
    fi
    [ "${has_coach[$key]}" -eq 1 ] && who="$who and the coach"
  fi
  if [ -z "$reason" ]; then
    echo "$who: exit $status, no output"
  elif [ "$n" -eq 0 ] || { [ "$n" -eq 1 ] && [ "${has_coach[$key]}" -eq 0 ]; }; then
    echo "$who: exit $status, its last lines:"
    sed 's/^/  /' <<<"$reason"
  else
    echo "$who: exit $status, their last lines:"
    sed 's/^/  /' <<<"$reason"
  fi
done
[ "$stopping" -eq 1 ] && echo "stopped on request"
exit "$failed"
