#!/usr/bin/env bash
# tools/start.sh when it cannot start the team: what every program would refuse
# alike (an option without its value or with the next option in its place, an unknown option, a port out of range, a
# team name the server refuses, a host that is a bare number or does not resolve,
# a host or port given both as an option and in place) is named once, with exit
# status 2, before any program starts; programs that fail alike share one line
# with their reason below it.
#   start_test.sh PATH/TO/start.sh BUILD_DIR
set -uo pipefail
script=$1
build=$2
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failures=0
checks=0
check() {
  local what=$1 expected=$2 text=$3
  checks=$((checks + 1))
  if [[ "$text" != *"$expected"* ]]; then
    echo "FAIL: $what: expected '$expected' in:"
    echo "$text"
    failures=$((failures + 1))
  fi
}
check_status() {
  local what=$1 expected=$2 status=$3
  checks=$((checks + 1))
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $what: exit $status, not $expected"
    failures=$((failures + 1))
  fi
}

for option in -h -p -P -t -n -c -b -l; do
  out=$(bash "$script" "$option" 2>&1)
  status=$?
  check "$option without a value" "start.sh: $option needs a value" "$out"
  check_status "$option without a value" 2 "$status"
done

# ARGUMENTS|what is printed ("\n" between lines). Each is refused before any
# program starts: the folder of outputs stays empty.
while IFS='|' read -r arguments expected; do
  [ -n "$arguments" ] || continue
  expected=$(printf '%b' "$expected")
  rm -rf "${logs:?}"/*
  read -ra words <<<"$arguments"
  out=$(bash "$script" -b "$build" -l "$logs" "${words[@]}" 2>&1)
  status=$?
  check_status "$arguments" 2 "$status"
  [ "$out" = "$expected" ] || {
    echo "FAIL: $arguments: expected exactly '$expected', got:"
    echo "$out"
    failures=$((failures + 1))
  }
  checks=$((checks + 1))
  if [ -n "$(ls -A "$logs")" ]; then
    echo "FAIL: $arguments: a program was started: $(ls "$logs")"
    failures=$((failures + 1))
  fi
done <<'EOF'
--bogus|start.sh: unknown option --bogus\nstart.sh --help lists the options
127.0.0.1 70000|start.sh: refused port 70000: a port is a whole number from 1 to 65535
127.0.0.1 0|start.sh: refused port 0: a port is a whole number from 1 to 65535
127.0.0.1 60x0|start.sh: refused port 60x0: a port is a whole number from 1 to 65535
127.0.0.1 65535|start.sh: refused port 65535: the coach's port, PORT + 2, would be 65537 (give -P or --no-coach)
-c 99999|start.sh: refused coach port 99999: a port is a whole number from 1 to 65535
-h 127.0.0.1 -p 70000|start.sh: refused port 70000: a port is a whole number from 1 to 65535
-p 6000 -P 0|start.sh: refused coach port 0: a port is a whole number from 1 to 65535
70000|start.sh: refused host 70000: a host is a dotted address or a name, not a bare number (a port goes with -p)
-h 6000 -p 6000|start.sh: refused host 6000: a host is a dotted address or a name, not a bare number (a port goes with -p)
-h 127.0.0.1 127.0.0.2|start.sh: the host given twice: -h 127.0.0.1 and 127.0.0.2
-p 6000 127.0.0.1 6001|start.sh: the port given twice: -p 6000 and 6001
-h nohost.invalid|start.sh: refused host nohost.invalid: it does not resolve
-n 12|start.sh: refused player count 12: a number from 0 to 11
-t Zorv_Team-16char|start.sh: refused team name 'Zorv_Team-16char': a team name is 1 to 15 letters, digits, '_' and '-'
-t a(b)|start.sh: refused team name 'a(b)': a team name is 1 to 15 letters, digits, '_' and '-'
nohost.invalid|start.sh: refused host nohost.invalid: it does not resolve
nosuchhost.invalid|start.sh: refused host nosuchhost.invalid: it does not resolve
a.host.name.longer.than.15|start.sh: refused host a.host.name.longer.than.15: it does not resolve
127.000000000.0.1|start.sh: refused host 127.000000000.0.1: longer than 15 characters
-t -h 127.0.0.1|start.sh: -t needs a value (-h is an option)
-h -p 6100|start.sh: -h needs a value (-p is an option)
-p 6100 -t -n 3|start.sh: -t needs a value (-n is an option)
-l --no-coach|start.sh: -l needs a value (--no-coach is an option)
--check 127.0.0.1 70000|start.sh: refused port 70000: a port is a whole number from 1 to 65535
127.0.0.1 6000 extra|start.sh: too many arguments: extra
EOF

# An empty host (which the loop above cannot give) is refused, not taken for the default.
rm -rf "${logs:?}"/*
out=$(bash "$script" -b "$build" -l "$logs" -h "" 2>&1)
status=$?
check_status "an empty host" 2 "$status"
check "an empty host" "start.sh: refused host '': a host is a dotted address or a name" "$out"

# --check: what the options hold, nothing started, no output.
rm -rf "${logs:?}"/*
out=$(bash "$script" -b /no/build -l "$logs" --check -t Zorv_T -h 127.0.0.1 -p 6100 2>&1)
status=$?
check_status "--check of options that hold" 0 "$status"
checks=$((checks + 1))
if [ -n "$out" ] || [ -n "$(ls -A "$logs")" ]; then
  echo "FAIL: --check printed or started something: $out $(ls "$logs")"
  failures=$((failures + 1))
fi

out=$(bash "$script" --help 2>&1)
status=$?
check_status "--help" 0 "$status"
check "--help" "tools/start.sh [-h HOST] [-p PORT] [-P COACH_PORT] [-t NAME] [options]" "$out"
check "--help" "tools/start.sh [options] [HOST [PORT]]" "$out"

# No server on the port: the three players and the coach fail alike, and say so once;
# the host and ports given as other teams' scripts take them reach every program.
# A port where nothing listens: not among the UDP sockets the system holds.
silent=
for _ in $(seq 50); do
  candidate=$((20000 + RANDOM % 40000))
  if ! awk 'NR > 1 { split($2, a, ":"); print a[2] }' /proc/net/udp | grep -qix "$(printf '%04X' "$candidate")"; then
    silent=$candidate
    break
  fi
done
[ -n "$silent" ] || { echo "FAIL: no free UDP port found"; exit 1; }
rm -rf "${logs:?}"/*
out=$(timeout 60 bash "$script" -b "$build" -l "$logs" -n 3 -t Zorv_T -h 127.0.0.1 -p "$silent" -P "$silent" 2>&1)
status=$?
check_status "no server" 1 "$status"
expected="3 players and the coach: exit 1, their last lines:
  Error to initiate connection with server.
  No answer from 127.0.0.1:$silent in 5 s."
check "no server" "$expected" "$out"
check "no server: the team, server and programs named" \
  "team Zorv_T against 127.0.0.1:$silent, programs of $build, outputs in $logs" "$out"
checks=$((checks + 1))
if [ "$(grep -c 'exit' <<<"$out")" -ne 1 ]; then
  echo "FAIL: no server: more than one line of exit statuses:"
  echo "$out"
  failures=$((failures + 1))
fi
check "no server: the statuses per program" "player1_goalie 1
player2 1
player3 1
coach 1" "$(cat "$logs/exit_status" 2>/dev/null)"

# A stop while the team starts: the programs started end, no more are started, and
# the script ends at once. Stand-in programs write their pid and wait to be stopped.
fake=$(mktemp -d)
mkdir -p "$fake/coach"
printf '#!/usr/bin/env bash\necho $$ >>"%s/pids"\ntrap "exit 0" TERM INT\nsleep 60 & wait\n' "$fake" >"$fake/player"
cp "$fake/player" "$fake/coach/coach"
chmod +x "$fake/player" "$fake/coach/coach"
rm -rf "${logs:?}"/*
bash "$script" -b "$fake" -l "$logs" -t Zorv_T -h 127.0.0.1 -p 6000 >"$fake/out" 2>&1 &
started=$!
for _ in $(seq 100); do [ -s "$fake/pids" ] && break; sleep 0.05; done
kill -TERM "$started"
ended=0
for _ in $(seq 100); do kill -0 "$started" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
checks=$((checks + 1))
if [ "$ended" -eq 0 ]; then
  echo "FAIL: a stop while the team starts: the script still runs 10 s later"
  failures=$((failures + 1))
  kill -KILL "$started" 2>/dev/null
fi
wait "$started" 2>/dev/null
sleep 0.3
left=
while read -r pid; do kill -0 "$pid" 2>/dev/null && left+=" $pid"; done <"$fake/pids"
checks=$((checks + 1))
if [ -n "$left" ] || [ "$(wc -l <"$fake/pids")" -ge 12 ]; then
  echo "FAIL: a stop while the team starts: $(wc -l <"$fake/pids") of 12 programs started, still running:${left:- none}"
  failures=$((failures + 1))
  # shellcheck disable=SC2086
  [ -z "$left" ] || kill -KILL $left 2>/dev/null
fi
check "a stop while the team starts" "stopped on request" "$(cat "$fake/out")"
rm -rf "$fake"

if [ "$failures" -eq 0 ]; then
  echo "start.sh: $checks checks passed"
fi
[ "$failures" -eq 0 ]
