#!/usr/bin/env bash
# Plays the recorded attacks on the stand-in and prints how each ended;
# tools/attacks.sh --help tells more.
usage() {
  cat <<'EOF'
Plays the recorded attacks on the stand-in: for each goal of a recorded match, the
ball and the other team follow the recording up to the shot while our eleven (and
the coach), put where they stood, play live; then prints each attack and the totals
from the stand-in's own summary.

  tools/attacks.sh [options]
    -a, --attacks FILE   the attacks file (default tools/standin/attacks/strong_opponent.attacks)
    --truth FILE         its truth, instead of the one the attacks file names
    --noise SEED         the server's noise (default: none)
    --goalie-only        before a shot only our goalie's touch releases the ball
    -b, --build DIR      the build folder (default build/)
    -k, --keep           keep the work folder (summary, record, the programs' outputs)
    -h, --help           this text

Exit status 0 when the attacks were played and every program ended with 0; 2 for
an option it does not know or one without its value.
EOF
}
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
attacks="$root/tools/standin/attacks/strong_opponent.attacks"
truth=
noise=
build="$root/build"
keep=0
goalie_only=0
hint() {
  echo "attacks.sh: $1" >&2
  echo "attacks.sh --help lists the options" >&2
  exit 2
}
# The value of an option, which must follow it.
value_of() {
  [ $# -ge 2 ] || hint "$1 needs a value"
  printf '%s' "$2"
}
while [ $# -gt 0 ]; do
  case "$1" in
    -a|--attacks) attacks=$(value_of "$@") || exit 2; shift 2 ;;
    --truth) truth=$(value_of "$@") || exit 2; shift 2 ;;
    --noise) noise=$(value_of "$@") || exit 2; shift 2 ;;
    --goalie-only) goalie_only=1; shift ;;
    -b|--build) build=$(value_of "$@") || exit 2; shift 2 ;;
    -k|--keep) keep=1; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) hint "unknown option $1" ;;
    *) hint "unknown argument $1 (it takes none)" ;;
  esac
done

echo "== build ($build)"
if ! { cmake -S "$root" -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target player coach standin >/dev/null; }; then
  echo "build failed: run cmake --build $build to see why"
  exit 1
fi

work=$(mktemp -d /tmp/zorv_attacks_XXXXXX)
standin_pid=
cleanup() {
  if [ -n "$standin_pid" ]; then kill -TERM "$standin_pid" 2>/dev/null || true; fi
  if [ "$keep" -eq 1 ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

args=(--free-ports --attacks "$attacks" --summary "$work/summary.txt" --record "$work/record.tsv"
  --kick-off-wait 20 --connect-wait 100 --game-over-wait 10)
[ -n "$truth" ] && args+=(--attacks-truth "$truth")
[ -n "$noise" ] && args+=(--noise "$noise")
[ "$goalie_only" -eq 1 ] && args+=(--attacks-goalie-only)
"$build/tools/standin/standin" "${args[@]}" >"$work/standin.out" 2>"$work/standin.err" &
standin_pid=$!
for _ in $(seq 200); do
  grep -q '^player_port=' "$work/standin.out" 2>/dev/null && break
  kill -0 "$standin_pid" 2>/dev/null || break
  sleep 0.05
done
port=$(sed -n 's/^player_port=\([0-9]*\) coach_port=.*/\1/p' "$work/standin.out")
coach_port=$(sed -n 's/^player_port=[0-9]* coach_port=\([0-9]*\)/\1/p' "$work/standin.out")
if [ -z "$port" ]; then
  echo "the stand-in server did not start"; cat "$work/standin.err"; exit 1
fi
echo "== stand-in on 127.0.0.1:$port playing $(grep -c '^attack ' "$attacks") attacks of $attacks"
mkdir -p "$work/team"
"$root/tools/start.sh" -t Zorv -b "$build" -l "$work/team" -c "$coach_port" 127.0.0.1 "$port" >"$work/team.start"
team_status=$?
for _ in $(seq 100); do kill -0 "$standin_pid" 2>/dev/null || break; sleep 0.1; done
kill -TERM "$standin_pid" 2>/dev/null || true
wait "$standin_pid" 2>/dev/null
standin_pid=
[ "$team_status" -eq 0 ] || { echo "== a program of the team failed:"; cat "$work/team.start"; }

if [ ! -s "$work/summary.txt" ]; then
  echo "no summary from the stand-in"; cat "$work/standin.err"; exit 1
fi
# attack INDEX start C shot C step S released C BY end C HOW goalie X Y line D closest D ball X Y VX VY
awk '
  $1 == "attack" {
    n++
    goal = $14 == "goal"
    goals += goal
    touched = $11 == "shot" ? "" : sprintf(" (released at %d by %s)", $10, $11)
    line = $19 < 0 ? "-" : sprintf("%.1f m", $19)
    printf "shot %4d: %-7s ended %-8s at %4d, goalie at the shot (%.1f, %.1f), %s from the line, closest %.1f m%s\n",
      $6, goal ? "GOAL" : "no goal", $14, $13, $16, $17, line, $21, touched
    if ($19 >= 0) d[++m] = $19
  }
  END {
    if (n == 0) { print "no attack was played"; exit 1 }
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (d[j] < d[i]) { t = d[i]; d[i] = d[j]; d[j] = t }
    median = m == 0 ? -1 : (m % 2 ? d[(m + 1) / 2] : (d[m / 2] + d[m / 2 + 1]) / 2)
    printf "goals conceded: %d of %d\n", goals, n
    if (m > 0) printf "the goalie from the ball line at the shot: median %.1f m (%d attacks)\n", median, m
  }' "$work/summary.txt"
rc=$?
[ "$rc" -eq 0 ] && [ "$team_status" -eq 0 ]
