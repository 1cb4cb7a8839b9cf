#!/usr/bin/env bash
# The timing of every player's body commands, from a stand-in record;
# tools/latency.sh --help tells more.
set -uo pipefail
usage() {
  cat <<'EOF'
The timing of every player's body commands, from a stand-in record.

  tools/latency.sh [--late] RECORD.tsv
    RECORD.tsv   the stand-in's --record file (tools/play.sh leaves one in the
                 folder it prints)
    --late       also one line per late body command: its cycle, when that
                 cycle's sense_body went out and when the command came in
    -h, --help   this text

Per player client: the cycles it was sent a sense_body, the in-play (play_on)
cycles, the share of those without a body command, the milliseconds from each
cycle's sense_body to the datagram with that cycle's body command (median, 95th
percentile, maximum), and the late body commands: those that came in after the
next step had run, where the server took an earlier one or none in their place.
The last lines give the range over players and the totals.

A datagram belongs to the step during which it came in (the record's STEP
column). When one step brings more body commands than one, the first ones are
the previous cycle's, late, if that cycle brought none of its own; any further
one is a second body command of the same cycle. A lone command that came a step
late, after a cycle without one, cannot be told from one in time and counts for
the later cycle.
EOF
}
hint() {
  echo "latency.sh: $1" >&2
  echo "latency.sh --help tells its usage" >&2
  exit 2
}
late_lines=0
while [ $# -gt 0 ]; do
  case "$1" in
    --late) late_lines=1; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) hint "unknown option $1" ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || hint "give the record file"
[ $# -eq 1 ] || hint "one record file, not $#: $*"
[ -r "$1" ] || hint "cannot read the record $1"

awk -F'\t' -v late_lines="$late_lines" '
function body_count(text,   n, rest, i, word) {
  # Body commands: dash, turn (not turn_neck), kick, tackle, catch, move.
  n = 0
  rest = text
  while ((i = index(rest, "(")) > 0) {
    rest = substr(rest, i + 1)
    word = rest
    sub(/[ )].*/, "", word)
    if (word == "dash" || word == "turn" || word == "kick" || word == "tackle" || word == "catch" || word == "move")
      n++
  }
  return n
}
# Sorts v[1..n] (shell sort: mawk has no sort of its own).
function sort_values(v, n,   gap, i, j, t) {
  for (gap = int(n / 2); gap > 0; gap = int(gap / 2))
    for (i = gap + 1; i <= n; i++) {
      t = v[i]
      for (j = i; j > gap && v[j - gap] > t; j -= gap) v[j] = v[j - gap]
      v[j] = t
    }
}
# The p-th quantile (0..1) of the sorted v[1..n], nearest rank.
function quantile(v, n, p,   k) {
  if (n == 0) return -1
  k = int(p * n + 0.999999)
  if (k < 1) k = 1
  if (k > n) k = n
  return v[k]
}
# The answer of a cycle: the datagram that carried its body command.
function answer(c, s, ms,   d) {
  answered[c, s] = 1
  d = ms - sb_ms[c, s]
  lat_n[c]++
  lat[c, lat_n[c]] = d
  if (in_play[c, s]) in_play_answered[c]++
}
$5 == "send" && $4 ~ /^[lr][0-9]+$/ {
  c = $4
  if (index($6, "(hear ") == 1 && index($6, " referee ") > 0) {
    m = $6
    sub(/^\(hear [0-9]+ referee /, "", m)
    sub(/\)$/, "", m)
    mode[c] = m
  } else if (index($6, "(sense_body ") == 1) {
    s = $2 + 0
    if (!(c in seen)) { seen[c] = 1; clients[++nclients] = c }
    sb_ms[c, s] = $1 + 0
    sb_cycle[c, s] = $3 + 0
    sb_n[c]++
    if (mode[c] == "play_on") { in_play[c, s] = 1; in_play_n[c]++ }
  }
  next
}
$5 == "recv" && $4 ~ /^[lr][0-9]+$/ {
  c = $4
  s = $2 + 0
  n = body_count($6)
  if (n == 0 || !((c, s) in sb_ms)) next
  ms = $1 + 0
  # A second body command in one datagram is never taken.
  if (n > 1) twice[c] += n - 1
  if (!((c, s) in first_ms)) {
    first_ms[c, s] = ms
    answer(c, s, ms)
    next
  }
  # A further body datagram in the same step: the one before it was late for
  # the previous cycle, if that cycle had none of its own.
  if (!first_moved[c, s] && ((c, s - 1) in sb_ms) && !answered[c, s - 1]) {
    first_moved[c, s] = 1
    late[c]++
    # The first datagram of this step goes to the previous cycle, and this one
    # answers this cycle.
    d = first_ms[c, s] - sb_ms[c, s - 1]
    lat[c, lat_n[c]] = d
    answered[c, s - 1] = 1
    if (in_play[c, s - 1]) in_play_answered[c]++
    if (in_play[c, s]) in_play_answered[c]--
    if (late_lines)
      printf "late %s cycle %d step %d: sense_body out at %.3f ms, body command in at %.3f ms (%.1f ms)\n",
             c, sb_cycle[c, s - 1], s - 1, sb_ms[c, s - 1], first_ms[c, s], d
    answer(c, s, ms)
    next
  }
  twice[c]++
}
END {
  printf "%-6s %7s %7s %9s %8s %8s %8s %5s %6s\n", "player", "cycles", "in_play", "no_body_%", "median", "p95", "max", "late", "twice"
  min_med = min_p95 = min_share = 1e18; max_med = max_p95 = max_share = -1
  for (i = 1; i <= nclients; i++) {
    c = clients[i]
    n = lat_n[c] + 0
    delete v
    for (k = 1; k <= n; k++) { v[k] = lat[c, k]; all[++nall] = lat[c, k] }
    sort_values(v, n)
    med = quantile(v, n, 0.5); p95 = quantile(v, n, 0.95); mx = n ? v[n] : -1
    ip = in_play_n[c] + 0
    share = ip ? 100 * (ip - in_play_answered[c]) / ip : 0
    printf "%-6s %7d %7d %9.1f %8.1f %8.1f %8.1f %5d %6d\n", c, sb_n[c], ip, share, med, p95, mx, late[c] + 0, twice[c] + 0
    if (n) {
      if (med < min_med) min_med = med; if (med > max_med) max_med = med
      if (p95 < min_p95) min_p95 = p95; if (p95 > max_p95) max_p95 = p95
    }
    if (share < min_share) min_share = share; if (share > max_share) max_share = share
    total_ip += ip; total_ans += in_play_answered[c]; total_late += late[c]; total_twice += twice[c]
  }
  if (nclients == 0) { print "no player in the record"; exit 1 }
  sort_values(all, nall)
  printf "range over players: median %.1f..%.1f ms, p95 %.1f..%.1f ms, in-play cycles without a body command %.1f..%.1f %%\n",
         min_med, max_med, min_p95, max_p95, min_share, max_share
  printf "all players: median %.1f ms, p95 %.1f ms, max %.1f ms; in-play cycles without a body command %.2f %% (%d of %d); late %d, twice %d\n",
         quantile(all, nall, 0.5), quantile(all, nall, 0.95), nall ? all[nall] : -1,
         total_ip ? 100 * (total_ip - total_ans) / total_ip : 0, total_ip - total_ans, total_ip, total_late, total_twice
}' "$1"
