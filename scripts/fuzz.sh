#!/usr/bin/env bash
# Long fuzzing runs: every fuzz target in turn for a given time on all cores,
# then the inputs that reach new code are merged into fuzz/corpus/<target>.
#
#   scripts/fuzz.sh [SECONDS]      seconds per target (default FUZZ_SECONDS, else 3600)
#   FUZZ_JOBS=N                    parallel fuzzing processes (default: all cores)
#   FUZZ_TARGETS="a b"             only these targets (names without fuzz_)
#
# Prints one line per target: runs, inputs a second, coverage, findings of
# this run. Findings (crashes, time-outs, out-of-memory, leaks) are kept in
# build/fuzz/findings/<target>, those of earlier runs too; the script exits
# with 1 when this run found any.
set -euo pipefail
source "$(dirname "$0")/common.sh"

SECONDS_EACH=${1:-${FUZZ_SECONDS:-3600}}
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
case $SECONDS_EACH in '' | *[!0-9]*) echo "usage: $0 [seconds per target]" >&2; exit 2 ;; esac

ensure_netns
FUZZ=$ROOT/build/fuzz
log "building fuzz targets in $FUZZ"
configure_build "$FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZEV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# last_match REGEX FILE: the last line of FILE that matches.
last_match() { grep -E "$1" "$2" | tail -n 1 || true; }

shopt -s nullglob
summary=()
found_any=0
for f in "$FUZZ"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  short=${name#fuzz_}
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $short "* ]]; then
    continue
  fi
  work=$FUZZ/long/$short
  findings=$FUZZ/findings/$short
  seeds=$ROOT/fuzz/corpus/$short
  log_file=$FUZZ/long/$short.log
  rm -rf "$work"
  mkdir -p "$work" "$findings" "$seeds"
  # Findings newer than this mark are this run's.
  started=$FUZZ/long/$short.started
  touch "$started"
  log "fuzzing $short for ${SECONDS_EACH}s on $FUZZ_JOBS cores"
  # Fork mode: FUZZ_JOBS processes share one corpus, and a finding is saved
  # and counted without ending the run.
  ( cd "$work" && in_netns "$f" -fork="$FUZZ_JOBS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$SECONDS_EACH" -artifact_prefix="$findings/" "$work" "$seeds" ) >"$log_file" 2>&1 || true

  # Only inputs that add coverage join the kept corpus.
  merge_log=$FUZZ/long/$short.merge.log
  ( cd "$work" && in_netns "$f" -merge=1 "$seeds" "$work" ) >"$merge_log" 2>&1 || true

  status=$(last_match '^#[0-9]+: cov: ' "$log_file")
  runs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$status")
  # Fork mode's status gives the rate of its last jobs only: the run's is
  # its runs over its time.
  elapsed=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$status")
  rate=$(( ${runs:-0} / (${elapsed:-0} > 0 ? ${elapsed:-1} : 1) ))
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$status")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$status")
  added=$(last_match 'MERGE-OUTER: [0-9]+ new files' "$merge_log" | sed -nE 's/.*MERGE-OUTER: ([0-9]+) new files.*/\1/p')
  new_findings() { find "$findings" -maxdepth 1 -type f -newer "$started" \( "$@" \) | wc -l; }
  crashes=$(new_findings -name 'crash-*' -o -name 'leak-*')
  timeouts=$(new_findings -name 'timeout-*')
  ooms=$(new_findings -name 'oom-*')
  total=$((crashes + timeouts + ooms))
  [ "$total" -eq 0 ] || found_any=1
  if [ -z "$status" ]; then
    line="$short: did not run (see $log_file)"
    found_any=1
  else
    line="$short: runs ${runs:-0} (${rate:-0}/s), coverage ${cov:-0} edges / ${ft:-0} features, findings $total"
    line+=" (crash $crashes, timeout $timeouts, oom $ooms), corpus +${added:-0}"
  fi
  summary+=("$line")
  echo "$line"
done

log "summary (${SECONDS_EACH}s per target, $FUZZ_JOBS cores)"
printf '%s\n' "${summary[@]}"
[ "$found_any" -eq 0 ] || { log "findings in $FUZZ/findings"; exit 1; }
