#!/usr/bin/env bash
# tools/play.sh and tools/versus.sh on wrong command lines, which they refuse before
# building or starting anything: each names what it refused once and exits 2; --help
# prints the usage and exits 0.
#   play_test.sh TOOLS_DIR
set -uo pipefail
tools=$1
failures=0
# A real server the user may have set is not needed here.
export ZORV_RCSSSERVER=
# expect WHAT STATUS TEXT -- COMMAND...
expect() {
  local what=$1 status=$2 text=$3
  shift 4
  local out code
  out=$(timeout 20 bash "$@" 2>&1 </dev/null)
  code=$?
  if [ "$code" -ne "$status" ] || [[ "$out" != *"$text"* ]]; then
    echo "FAIL: $what: exit $code (expected $status), expected '$text' in:"
    echo "$out"
    failures=$((failures + 1))
  fi
}
p="$tools/play.sh"
v="$tools/versus.sh"
expect "play.sh --help" 0 "usage: tools/play.sh" -- "$p" --help
expect "an unknown option" 2 "play.sh: unknown option --bogus" -- "$p" --bogus
# Team folders: a missing one (../shared beside a checkout that has none) named as
# missing, a file, a folder without a start.sh or with one that cannot run; a second
# checkout's tools/ (here our own) is a team's folder.
teams=$(mktemp -d)
trap 'rm -rf "$teams"' EXIT
mkdir -p "$teams/empty" "$teams/stuck"
echo 'exit 0' >"$teams/stuck/start.sh"
expect "an opponent that is no team" 2 "--opponent foo: no such folder (nor self, idle or none)" -- "$p" --opponent foo
expect "a missing opponent folder" 2 "--opponent $teams/no/base: no such folder" -- "$p" --opponent "$teams/no/base"
expect "an opponent that is a file" 2 "--opponent $p: not a folder" -- "$p" --opponent "$p"
expect "an opponent folder without start.sh" 2 "--opponent $teams/empty: the folder holds no start.sh" -- "$p" --opponent "$teams/empty"
expect "an opponent start.sh that cannot run" 2 "--opponent $teams/stuck: its start.sh is not executable" -- "$p" --opponent "$teams/stuck"
ZORV_RCSSSERVER=/no/server expect "a checkout's tools/ as the opponent" 2 "ZORV_RCSSSERVER is /no/server, which is no program" -- "$p" --real --opponent "$tools"
expect "--opponent without its value" 2 "--opponent needs a value" -- "$p" --opponent
expect "a seed that is no number" 2 "--noise 1x: the seed is a whole number" -- "$p" --noise 1x
expect "a missing script" 2 "--script /no/such: no such file" -- "$p" --script /no/such
expect "three positional arguments" 2 "too many arguments" -- "$p" a 1 2
expect "a recording without the real server" 2 "--record records a match on the real server: it goes with --real" -- "$p" --record
expect "a recording against a running server" 2 "it goes with --real" -- "$p" --record 127.0.0.1 6000
expect "the full state without the real server" 2 "--fullstate and --truth are the real server's full state: they go with --real" -- "$p" --fullstate
expect "the truth without the real server" 2 "they go with --real" -- "$p" --truth ball
expect "--truth without its value" 2 "--truth needs a comma list" -- "$p" --real --truth
expect "a part that is none" 2 "--truth self,bal: 'bal' is none of self, ball, teammates, opponents, all" -- "$p" --real --truth self,bal
expect "an empty part" 2 "--truth 'self,,ball': a comma list" -- "$p" --real --truth self,,ball
expect "no parts" 2 "--truth '': a comma list" -- "$p" --real --truth ""
# The server's full state goes to the left side, where our team plays, and only with
# --fullstate or --truth: a stand-in server that keeps its arguments and does not start.
fake=$(mktemp -d)
mkdir -p "$fake/tools/realserver" "$fake/tools/report" "$fake/tools/relay"
for program in player tools/report/match_report tools/relay/relay; do
  printf '#!/bin/sh\nexit 0\n' >"$fake/$program"
done
printf '#!/bin/sh\necho 45000\n' >"$fake/tools/realserver/realserver_report"
printf '#!/bin/sh\necho "$@" >>"%s/args"\nexit 1\n' "$fake" >"$fake/server"
chmod +x "$fake/player" "$fake"/tools/*/* "$fake/server"
for option in --fullstate "--truth self,ball" ""; do
  rm -f "$fake/args"
  ZORV_BUILD=$fake ZORV_RCSSSERVER=$fake/server bash "$p" --real --no-build $option >/dev/null 2>&1 </dev/null
  want=server::fullstate_l=true
  [ -n "$option" ] || want=server::fullstate_l=false
  if ! grep -q -- "$want" "$fake/args" 2>/dev/null || grep -q 'fullstate_r=true' "$fake/args"; then
    echo "FAIL: play.sh --real $option: the server was started without $want:"
    cat "$fake/args" 2>/dev/null
    failures=$((failures + 1))
  fi
done
rm -rf "$fake"
expect "the idle team on the real server" 2 "--opponent idle does not go with --real" -- "$p" --real --opponent idle
ZORV_HALF_CYCLES=15 expect "a half of no whole seconds" 2 "ZORV_HALF_CYCLES a multiple of 10" -- "$p" --real
ZORV_RCSSSERVER=/no/server expect "a server that is no program" 2 "ZORV_RCSSSERVER is /no/server, which is no program" -- "$p" --real
expect "versus.sh --help" 0 "usage: tools/versus.sh" -- "$v" --help
expect "versus.sh: an unknown option" 2 "versus.sh: unknown option --bogus" -- "$v" --bogus
expect "versus.sh: the full state is an option" 2 "versus.sh: unknown option --bogus" -- "$v" --fullstate --bogus
expect "versus.sh: no number of matches" 2 "-n x: a number of matches" -- "$v" -n x
expect "versus.sh: a missing opponent folder" 2 "--opponent /no/team: no such folder" -- "$v" --opponent /no/team
expect "versus.sh: a folder that is no team" 2 "--opponent $tools/report: the folder holds no start.sh" -- "$v" --opponent "$tools/report"

# What the team script would refuse, refused by play.sh before anything is built or
# started, named once: ENVIRONMENT|ARGUMENTS|the refusal ("-" for no environment).
while IFS='|' read -r environment arguments expected; do
  [ -n "$arguments" ] || continue
  read -ra words <<<"$arguments"
  env_words=()
  [ "$environment" = - ] || env_words=("$environment")
  out=$(env "${env_words[@]}" timeout 20 bash "$p" "${words[@]}" 2>&1 </dev/null)
  code=$?
  if [ "$code" -ne 2 ] || [ "$out" != "play.sh: $expected"$'\n'"play.sh --help shows the options" ]; then
    echo "FAIL: $environment $arguments: exit $code (expected 2), expected only 'play.sh: $expected' in:"
    echo "$out"
    failures=$((failures + 1))
  fi
done <<'EOF'
-|nohost.zz|refused host nohost.zz: it does not resolve
-|nosuchhost.invalid|refused host nosuchhost.invalid: it does not resolve
-|127.0.0.1 70000|refused port 70000: a port is a whole number from 1 to 65535
-|127.0.0.1 abc|refused port abc: a port is a whole number from 1 to 65535
-|70000|refused host 70000: a host is a dotted address or a name, not a bare number (a port goes with -p)
ZORV_TEAM=Zo rv|--no-build|ZORV_TEAM: refused team name 'Zo rv': a team name is 1 to 15 letters, digits, '_' and '-'
ZORV_TEAM=Zorv2|--no-build|both teams are named Zorv2: the two sides need two names (ZORV_TEAM, ZORV_OPPONENT_TEAM)
ZORV_OPPONENT_TEAM=Zorv|--no-build --real|both teams are named Zorv: the two sides need two names (ZORV_TEAM, ZORV_OPPONENT_TEAM)
ZORV_OPPONENT_TEAM=a(b)|--opponent self|ZORV_OPPONENT_TEAM: refused team name 'a(b)': a team name is 1 to 15 letters, digits, '_' and '-'
-|--opponent --real|--opponent needs a value (--real is an option)
-|--noise -1|--noise needs a value (-1 is an option)
-|--script --no-build|--script needs a value (--no-build is an option)
EOF
expect "versus.sh: an option in a value's place" 2 "versus.sh: -n needs a value (-j is an option)" -- "$v" -n -j 2
# Without ../shared beside the checkout: the bundled folder named, not an option never given.
lone=$(mktemp -d)
mkdir -p "$lone/checkout"
cp -r "$tools" "$lone/checkout/tools"
out=$(timeout 20 bash "$lone/checkout/tools/versus.sh" 2>&1 </dev/null)
code=$?
if [ "$code" -ne 2 ] || [[ $out != "versus.sh: the bundled opponent $lone/shared/opponents/base: no such folder (give another team's folder with --opponent DIR)"* ]]; then
  echo "FAIL: versus.sh without the bundled opponent: exit $code, printed:"
  echo "$out"
  failures=$((failures + 1))
fi
rm -rf "$lone"

# A match with stand-ins for the programs (a build folder of scripts): the progress
# line from the stand-in's record, Ctrl-C's one line, and an opponent whose script
# fails stopping the match.
fake=$(mktemp -d)
mkdir -p "$fake/build/coach" "$fake/build/tools/report" "$fake/build/tools/realserver" "$fake/build/tools/standin" \
  "$fake/failing"
printf '#!/usr/bin/env bash\ntrap "exit 0" TERM INT\nsleep "${FAKE_PLAY_SECONDS:-60}" & wait\n' >"$fake/build/player"
cp "$fake/build/player" "$fake/build/coach/coach"
printf '#!/usr/bin/env bash\necho "report $*" >"%s/report_args"\necho "the report"\nexit 1\n' "$fake" \
  >"$fake/build/tools/report/match_report"
printf '#!/usr/bin/env bash\nexit 0\n' >"$fake/build/tools/realserver/realserver_report"
# The stand-in: its ports, then a record line a cycle, 20 cycles a second.
cat >"$fake/build/tools/standin/standin" <<'STANDIN'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do [ "$1" = --record ] && record=$2; shift; done
echo "player_port=40001 coach_port=40002"
trap "exit 0" TERM INT
for ((cycle = 1; ; cycle++)); do
  printf '0.000\t%d\t%d\tl1\trecv\t(dash 10)\n' "$cycle" "$cycle" >>"$record"
  [ "$cycle" -ne 30 ] || printf '0.000\t30\t30\tl1\tsend\t(hear 30 referee goal_r_1)\n' >>"$record"
  if [ "$cycle" -eq 40 ] && [ -n "${FAKE_TIME_OVER:-}" ]; then
    printf '0.000\t40\t40\tl1\tsend\t(hear 40 referee time_over)\n' >>"$record"
    touch "$FAKE_TIME_OVER"
    exit 0
  fi
  sleep 0.05
done
STANDIN
printf '#!/usr/bin/env bash\necho "no programs to start"\nexit 3\n' >"$fake/failing/start.sh"
# A team whose script ends with 1 once the referee ended the match.
mkdir -p "$fake/late"
printf '#!/usr/bin/env bash\nuntil [ -e "$FAKE_TIME_OVER" ]; do sleep 0.1; done\nexit 1\n' >"$fake/late/start.sh"
chmod +x "$fake/build/player" "$fake/build/coach/coach" "$fake/build/tools/report/match_report" \
  "$fake/build/tools/realserver/realserver_report" "$fake/build/tools/standin/standin" "$fake/failing/start.sh" \
  "$fake/late/start.sh"
(
  set -m
  ZORV_BUILD="$fake/build" bash "$p" --no-build --opponent none >"$fake/out" 2>&1 &
  pid=$!
  for _ in $(seq 150); do grep -q ' s: cycle ' "$fake/out" && break; sleep 0.1; done
  kill -INT -- "-$pid"
  wait "$pid"
  echo "exit $?" >>"$fake/out"
)
out=$(cat "$fake/out")
folder=$(sed -n 's/^play.sh: stopped; the match folder: //p' <<<"$out")
if [[ $out != *"   9 s: cycle "*" of 200, score 0-1"* ]] || [ "$(tail -n 1 <<<"$out")" != "exit 130" ] ||
  [ -z "$folder" ] || [ ! -d "$folder" ] || [ "$(grep -c '^play.sh: stopped' <<<"$out")" -ne 1 ] ||
  [[ $out == *"stopped on request"* ]]; then
  echo "FAIL: a match stopped with Ctrl-C: a progress line, then one line naming its folder, exit 130:"
  echo "$out"
  failures=$((failures + 1))
fi
[ -z "$folder" ] || rm -rf "$folder"
out=$(ZORV_BUILD="$fake/build" timeout 60 bash "$p" --no-build --opponent "$fake/failing" 2>&1)
code=$?
folder=$(sed -n 's/^== what happened (files in \(.*\))$/\1/p' <<<"$out")
if [ "$code" -ne 2 ] || [[ $out != *"   the opponent's team script (failing) ended with status 3: the match stops"* ]] ||
  [[ $(cat "$fake/report_args" 2>/dev/null) != *"--opponent failing --opponent-status 3 --opponent-output "* ]]; then
  echo "FAIL: an opponent whose script fails: the match stopped, its status to the report, exit 2 (not $code):"
  echo "$out"
  cat "$fake/report_args" 2>/dev/null
  failures=$((failures + 1))
fi
[ -z "$folder" ] || rm -rf "$folder"
rm -f "$fake/report_args"
out=$(FAKE_TIME_OVER="$fake/time_over" FAKE_PLAY_SECONDS=4 ZORV_BUILD="$fake/build" timeout 60 bash "$p" --no-build --opponent "$fake/late" 2>&1)
code=$?
folder=$(sed -n 's/^== what happened (files in \(.*\))$/\1/p' <<<"$out")
if [ "$code" -ne 1 ] || [[ $out == *"the match stops"* ]] || [[ $(cat "$fake/report_args") == *"--opponent-status"* ]] ||
  [[ $out != *"the opponent's team script (late, its output in $folder/late.opponent) ended with status 1 after the match" ]]; then
  echo "FAIL: an opponent whose script ends with 1 after the match: told, the match not stopped (exit $code):"
  echo "$out"
  failures=$((failures + 1))
fi
[ -z "$folder" ] || rm -rf "$folder"
rm -rf "$fake"
[ "$failures" -eq 0 ] && echo "play.sh and versus.sh: every wrong command line refused"
exit $((failures > 0))
