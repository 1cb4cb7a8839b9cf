#!/usr/bin/env bash
# Writes a seed corpus for the fuzz targets from the recorded server messages;
# tools/fuzz_seeds.sh --help tells more.
set -euo pipefail
usage() {
  cat <<'EOF'
Writes a seed corpus for the fuzz targets: recorded server messages, one file
each, at most a few hundred per message kind and file so a short fuzz run still
gets past its seeds.

  tools/fuzz_seeds.sh RECORDED_DIR OUT_DIR
    RECORDED_DIR   the recorded messages (*.tsv and *.txt)
    OUT_DIR        where the seed files go (made if missing)
    -h, --help     this text
EOF
}
hint() {
  echo "fuzz_seeds.sh: $1" >&2
  echo "fuzz_seeds.sh --help tells its usage" >&2
  exit 2
}
case "${1-}" in
  -h|--help) usage; exit 0 ;;
  -*) hint "unknown option $1" ;;
esac
[ $# -eq 2 ] || hint "give RECORDED_DIR and OUT_DIR ($# given)"
recorded=$1
out=$2
mkdir -p "$out"
for f in "$recorded"/*.tsv "$recorded"/*.txt; do
  case "$(basename "$f")" in match_truth.tsv) continue ;; esac
  [ -f "$f" ] || continue
  base=$(basename "$f")
  awk -v out="$out" -v base="$base" -v per=200 '
    {
      line = $0
      if (base ~ /\.tsv$/) { i = index(line, "\t"); if (i == 0) next; line = substr(line, i + 1) }
      else if (line ~ /^(SENT|RECV) /) { line = substr(line, 6) }
      kind = line
      sub(/^\(/, "", kind); sub(/[ )].*$/, "", kind); kind = substr(kind, 1, 32)
      if (count[kind]++ >= per) next
      name = sprintf("%s/%s_%s_%d", out, base, kind, count[kind])
      gsub(/[^A-Za-z0-9_.\/-]/, "_", name)
      printf "%s", line > name
      close(name)
    }' "$f"
done
