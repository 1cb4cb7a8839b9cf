#!/usr/bin/env bash
# tools/play.sh and tools/versus.sh on wrong command lines, which they refuse before
# building or starting anything: each names what it refused and exits 2; --help prints
# the usage and exits 0.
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
[ "$failures" -eq 0 ] && echo "play.sh and versus.sh: every wrong command line refused"
exit $((failures > 0))
