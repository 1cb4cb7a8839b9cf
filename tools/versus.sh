#!/usr/bin/env bash
# Plays a series of matches on the real server against another team and prints each
# score and the totals.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/team_folder.sh"
build="${ZORV_BUILD:-$root/build}"

usage() {
  cat <<EOF
usage: tools/versus.sh [-n N] [-j JOBS] [--opponent DIR] [--fullstate]
  -n N             matches to play (default 10)
  -j JOBS          matches at a time (default 2 on a machine of 8 cores or more, else 1)
  --opponent DIR   the other team: a folder with a start.sh (default the bundled opponent,
                   ../shared/opponents/base)
  --fullstate      the server sends our side its full state (tools/play.sh --fullstate): a
                   diagnostic, the reference of what the team does when it knows everything
  -h, --help       this text

Each match is tools/play.sh --real --opponent DIR, with its whole report in the series'
folder. As each ends its result is printed (ours first: our team plays on the left); at
the end the sums of the report's on-ball rows over the matches (ours and theirs; each
share over the summed counts), every score, the goals for and against, and their mean
per 3000 cycles (a match of two halves of 1500 cycles, the default here, is 3000
cycles) with their spread (the standard deviation from match to match), and last the
matches won, drawn and lost.
Environment: ZORV_HALF_CYCLES (default here 1500: halves of 150 s), ZORV_HALVES (default
2), and the others of tools/play.sh. Exit status 0 when every match gave a score.
EOF
}
refuse() {
  echo "versus.sh: $*" >&2
  echo "versus.sh --help shows the options" >&2
  exit 2
}
# An option's value is the next word, never the next option.
refuse_option_value() {
  [[ $2 != -* ]] || refuse "$1 needs a value ($2 is an option)"
}

matches=10
jobs=1
[ "$(nproc)" -ge 8 ] && jobs=2
bundled="$(cd "$root/.." && pwd)/shared/opponents/base"
opponent=
fullstate=
while [ $# -gt 0 ]; do
  case "$1" in
    -n)
      [ $# -ge 2 ] || refuse "-n needs a number of matches"
      refuse_option_value "$1" "$2"
      matches=$2; shift 2
      [[ $matches =~ ^[0-9]+$ && $matches -gt 0 && $matches -le 1000 ]] || refuse "-n $matches: a number of matches from 1 to 1000" ;;
    -j)
      [ $# -ge 2 ] || refuse "-j needs a number of matches at a time"
      refuse_option_value "$1" "$2"
      jobs=$2; shift 2
      [[ $jobs =~ ^[0-9]+$ && $jobs -gt 0 && $jobs -le 4 ]] || refuse "-j $jobs: from 1 to 4 matches at a time" ;;
    --opponent)
      [ $# -ge 2 ] || refuse "--opponent needs a team's folder"
      refuse_option_value "$1" "$2"
      opponent=$2; shift 2 ;;
    --fullstate) fullstate=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) refuse "unknown option $1" ;;
  esac
done
if [ -n "$opponent" ]; then
  why=$(team_folder_refusal "$opponent")
  [ -z "$why" ] || refuse "--opponent $opponent: $why"
else
  # The default names the folder it looked for, not an option the user never gave.
  why=$(team_folder_refusal "$bundled")
  [ -z "$why" ] || refuse "the bundled opponent $bundled: $why (give another team's folder with --opponent DIR)"
  opponent=$bundled
fi
export ZORV_HALF_CYCLES="${ZORV_HALF_CYCLES:-1500}"
export ZORV_HALVES="${ZORV_HALVES:-2}"
[[ $ZORV_HALF_CYCLES =~ ^[0-9]+$ && $ZORV_HALVES =~ ^[0-9]+$ ]] || refuse "ZORV_HALF_CYCLES and ZORV_HALVES are numbers"
cycles=$((ZORV_HALF_CYCLES * ZORV_HALVES))

series=$(mktemp -d /tmp/zorv_versus_XXXXXX)
running=()
stop_all() {
  for pid in "${running[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
}
trap 'stop_all; exit 130' INT TERM

# One build for all the matches (each play.sh then runs with --no-build).
echo "== build ($build)"
if ! { cmake -S "$root" -B "$build" -G Ninja && nice -n 10 cmake --build "$build" --target player coach standin match_report realserver_report; } \
    >"$series/build.log" 2>&1; then
  echo "build failed: see $series/build.log"
  exit 1
fi
echo "== $matches matches of $ZORV_HALVES x $ZORV_HALF_CYCLES cycles against $opponent, $jobs at a time;" \
  "${fullstate:+with the full state for our side; }reports in $series"

# Reports the end of the match whose play.sh had the pid $1.
report_end() {
  [ -n "$1" ] || return 0
  local i=${match_of[$1]}
  local result
  # The report's result line: "Zorv 1 - 2 base: base won".
  result=$(grep -m 1 -E '^[^ ]+ [0-9]+ - [0-9]+ [^ :]+( \(penalties [0-9]+-[0-9]+\))?: ' "$series/match_$i.txt" ||
    echo "no score (see $series/match_$i.txt)")
  echo "match $i ended: $result"
}
declare -A match_of=()
outputs=()
for ((i = 1; i <= matches; i++)); do
  while [ ${#running[@]} -ge "$jobs" ]; do
    ended=
    wait -n -p ended "${running[@]}" 2>/dev/null
    # No pid back: none of them is left to wait for.
    [ -n "$ended" ] || { running=(); break; }
    report_end "$ended"
    still=()
    for pid in "${running[@]}"; do [ "$pid" = "$ended" ] || still+=("$pid"); done
    running=("${still[@]}")
  done
  "$root/tools/play.sh" --real ${fullstate:+--fullstate} --opponent "$opponent" --no-build >"$series/match_$i.txt" 2>&1 &
  match_of[$!]=$i
  running+=($!)
  outputs+=("$series/match_$i.txt")
  # The next match looks for its free ports once this one's server holds them.
  sleep 3
done
while [ ${#running[@]} -gt 0 ]; do
  ended=
  wait -n -p ended "${running[@]}" 2>/dev/null
  [ -n "$ended" ] || break
  report_end "$ended"
  still=()
  for pid in "${running[@]}"; do [ "$pid" = "$ended" ] || still+=("$pid"); done
  running=("${still[@]}")
done
echo "== the series"
"$build/tools/report/match_report" --series "$cycles" "${outputs[@]}"
