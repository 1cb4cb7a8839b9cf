#!/usr/bin/env bash
# Starts the team against a server: the goalie, ten field players and the online
# coach; waits for them (or stops them on Ctrl-C / SIGTERM) and prints how each ended.
set -uo pipefail
usage() {
  cat <<'EOF'
Starts the team against a server: the goalie (-goalie), ten field players and
the online coach. Waits for all of them, or stops them on Ctrl-C / SIGTERM,
then prints how each one ended.

  tools/start.sh [-h HOST] [-p PORT] [-P COACH_PORT] [-t NAME] [options]
  tools/start.sh [options] [HOST [PORT]]
    -h, --host HOST      the server (default 127.0.0.1): a dotted address or a
                         host name that resolves, at most 15 characters (not a
                         bare number: a port goes with -p)
    -p, --port PORT      its player port, 1 to 65535 (default 6000)
    -P, -c, --coach-port N
                         the online coach's port (default PORT + 2)
    -t, --team NAME      team name (default Zorv): 1 to 15 letters, digits, '_'
                         and '-'
    HOST [PORT]          the same host and port without -h and -p
    -n, --players N      how many players, the goalie first (default 11)
    --no-coach           do not start the coach
    -b, --build DIR      where the programs are (default: build/ of the checkout
                         this script is in, whatever the folder it is run from)
    -l, --logs DIR       one output file per program (default: a new folder in /tmp)
    --check              check the options as below and end (exit 0 when they
                         hold), starting nothing
    --help               this text

The first form is the one the teams of this field take: a match script starts
another team's start.sh with -t NAME -h HOST -p PORT -P COACH_PORT.

Port, team name and host are checked before any program starts: a value the
programs would refuse is named once, with exit status 2. A value never begins
with '-': "-t -h 127.0.0.1" is a -t without its value, not a team named -h.

Exit status 0 when every program ended with 0, else 1. Each program that ended
with 0 has a line "NAME: exit 0"; programs that failed alike (the same status
and the same last three lines of output, their reason) share one line, such as
"11 players and the coach: exit 1, their last lines:", with those lines below
it. The folder of outputs also holds exit_status: one line "NAME STATUS" per
program.
EOF
}
root="$(cd "$(dirname "$0")/.." && pwd)"
# Unset until given: -h and -p, or the positional HOST and PORT, not both.
unset host port
team=Zorv
players=11
coach_port=
with_coach=1
build="$root/build"
logs=
check_only=
positional=()
# The value of an option, which must follow it; a word that begins with '-' is the
# next option, not this one's value.
value_of() {
  if [ $# -lt 2 ]; then
    echo "start.sh: $1 needs a value" >&2
    exit 2
  fi
  if [[ $2 == -* ]]; then
    echo "start.sh: $1 needs a value ($2 is an option)" >&2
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
    -h|--host) host=$(value_of "$@") || exit 2; shift 2 ;;
    -p|--port) port=$(value_of "$@") || exit 2; shift 2 ;;
    -t|--team) team=$(value_of "$@") || exit 2; shift 2 ;;
    -n|--players) players=$(value_of "$@") || exit 2; shift 2 ;;
    -P|-c|--coach-port) coach_port=$(value_of "$@") || exit 2; shift 2 ;;
    --no-coach) with_coach=0; shift ;;
    -b|--build) build=$(value_of "$@") || exit 2; shift 2 ;;
    -l|--logs) logs=$(value_of "$@") || exit 2; shift 2 ;;
    --check) check_only=1; shift ;;
    --help) usage; exit 0 ;;
    -*) echo "start.sh: unknown option $1" >&2; echo "start.sh --help lists the options" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
if [ ${#positional[@]} -gt 2 ]; then refuse "too many arguments: ${positional[*]:2}"; fi
if [ ${#positional[@]} -ge 1 ]; then
  [ -z "${host+set}" ] || refuse "the host given twice: -h $host and ${positional[0]}"
  host=${positional[0]}
fi
if [ ${#positional[@]} -ge 2 ]; then
  [ -z "${port+set}" ] || refuse "the port given twice: -p $port and ${positional[1]}"
  port=${positional[1]}
fi
host=${host-127.0.0.1}
port=${port-6000}

# What every program would refuse alike is refused here once, before any starts.
# A port: the whole word a number from 1 to 65535 (leading zeros allowed, as the
# programs read it).
is_port() { [[ $1 =~ ^[0-9]+$ ]] && [ ${#1} -le 10 ] && [ $((10#$1)) -ge 1 ] && [ $((10#$1)) -le 65535 ]; }
is_port "$port" || refuse "refused port $port: a port is a whole number from 1 to 65535"
if [ -z "$coach_port" ]; then
  coach_port=$((10#$port + 2))
  if [ "$with_coach" -eq 1 ] && ! is_port "$coach_port"; then
    refuse "refused port $port: the coach's port, PORT + 2, would be $coach_port (give -P or --no-coach)"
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
[ -n "$host" ] || refuse "refused host '': a host is a dotted address or a name"
# A bare number would be read as an address ("70000" as 0.1.17.112): it is a port
# given in the host's place.
if [[ $host =~ ^[0-9]+$ ]]; then
  refuse "refused host $host: a host is a dotted address or a name, not a bare number (a port goes with -p)"
fi
# A dotted address is taken as it stands; a name must resolve to an IPv4 address.
# A name that does not resolve is named as such whatever its length; the programs
# take a host of at most 15 characters.
if ! [[ $host =~ ^[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}$ ]]; then
  getent ahostsv4 "$host" >/dev/null 2>&1 || refuse "refused host $host: it does not resolve"
fi
[ ${#host} -le 15 ] || refuse "refused host $host: longer than 15 characters"
[ -z "$check_only" ] || exit 0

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

echo "team $team against $host:$port, programs of $build, outputs in $logs"
# A stop that comes while the team starts ends the start-up: the programs started
# are stopped, and no more are started.
for ((i = 1; i <= players && stopping == 0; i++)); do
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
if [ "$with_coach" -eq 1 ] && [ -n "$coach" ] && [ "$stopping" -eq 0 ]; then
  "$coach" -team_name "$team" -server_ip "$host" -coach_port "$coach_port" >"$logs/coach.out" 2>&1 &
  pids+=($!)
  names+=(coach)
  outputs+=("$logs/coach.out")
fi
# A stop between a program's start and its entry in the list missed it.
[ "$stopping" -eq 0 ] || stop_all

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
