#!/usr/bin/env bash
# Long fuzzing runs: the fuzz targets share the cores for a given time, each
# until it has run a given number of inputs; then the inputs that reach new
# code are merged into fuzz/corpus/<target>.
#
#   scripts/fuzz.sh [SECONDS]      length of the whole run (default FUZZ_SECONDS, else 3600)
#   FUZZ_RUNS=N                    inputs each target runs before it stops (default 10000000)
#   FUZZ_JOBS=N                    processes fuzzing at once (default: all cores)
#   FUZZ_TARGETS="a b"             only these targets (names without fuzz_)
#
# A target's own libFuzzer options, if any, stand in fuzz/<target>.options.
#
# The targets start slowest first, by the inputs a second of one process
# in their line of the last run (build/fuzz/long/<target>.line; a target
# without one counts as the slowest), and each may run until the end of the
# whole run; it stops as soon as it has its runs. A target runs as one
# process (no restart between inputs), or, when one process could not reach
# its runs in the time left at that speed with half as much again to spare
# (a target slows as its inputs grow), as as many as it needs (at most 4,
# each taking one of the FUZZ_JOBS places) that share its corpus folder and
# split its runs; after a finding the process that found it starts again
# with what is left of its runs and time.
#
# Prints one line per target: runs, inputs a second of one process, the
# processes, coverage, findings of this run. Findings (crashes, time-outs,
# out-of-memory, leaks) are kept in build/fuzz/findings/<target>, those of
# earlier runs too; the script exits with 1 when this run found any.
set -euo pipefail
source "$(dirname "$0")/common.sh"

RUN_SECONDS=${1:-${FUZZ_SECONDS:-3600}}
FUZZ_RUNS=${FUZZ_RUNS:-10000000}
case $RUN_SECONDS in '' | *[!0-9]*) echo "usage: $0 [seconds of the whole run]" >&2; exit 2 ;; esac
case $FUZZ_RUNS in '' | *[!0-9]*) echo "FUZZ_RUNS must be a number" >&2; exit 2 ;; esac

ensure_netns
FUZZ=$ROOT/build/fuzz
log "building fuzz targets in $FUZZ"
configure_build "$FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZEV_FUZZ=ON -DRAZEV_TESTS=OFF -DRAZEV_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# last_match REGEX FILE: the last line of FILE that matches.
last_match() { grep -E "$1" "$2" | tail -n 1 || true; }

# fuzz_process NAME RUNS SECONDS LOG: one process of target NAME until it has
# run RUNS inputs or SECONDS have passed, restarted after a finding with what
# is left; prints the inputs it ran. Its output goes to LOG.
fuzz_process() {
  local short=$1 want=$2 seconds=$3 log_file=$4
  local f=$FUZZ/fuzz/fuzz_$short
  local work=$FUZZ/long/$short
  local findings=$FUZZ/findings/$short
  local seeds=$ROOT/fuzz/corpus/$short
  local runs=0 elapsed=0 round=0 done_runs took began
  local options
  mapfile -t options < <(fuzz_target_options "$short")
  : >"$log_file"
  while [ "$runs" -lt "$want" ] && [ "$elapsed" -lt "$seconds" ]; do
    round=$((round + 1))
    began=$(date +%s)
    ( cd "$work" && in_netns "$f" "${FUZZ_ENGINE_OPTIONS[@]}" "${options[@]}" -runs=$((want - runs)) \
        -max_total_time=$((seconds - elapsed)) -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" ) \
      >"$log_file.$round" 2>&1 || true
    cat "$log_file.$round" >>"$log_file"
    done_runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log_file.$round" | tail -n 1)
    # A run ended by a finding may not print its totals: its last status line counts.
    [ -n "$done_runs" ] || done_runs=$(sed -nE 's/^#([0-9]+)\s.*/\1/p' "$log_file.$round" | tail -n 1)
    took=$(( $(date +%s) - began ))
    runs=$((runs + ${done_runs:-0}))
    elapsed=$((elapsed + took))
    rm -f "$log_file.$round"
    # A round that ran nothing (it could not start) is not tried again.
    [ "${done_runs:-0}" -gt 0 ] || break
  done
  echo "$runs"
}

# fuzz_target NAME SECONDS PROCESSES: fuzzes one target with PROCESSES
# processes side by side, merges what they found into its seeds and writes
# its line to $FUZZ/long/NAME.line.
fuzz_target() {
  local short=$1 seconds=$2 processes=$3
  local f=$FUZZ/fuzz/fuzz_$short
  local work=$FUZZ/long/$short
  local findings=$FUZZ/findings/$short
  local seeds=$ROOT/fuzz/corpus/$short
  local log_file=$FUZZ/long/$short.log
  rm -rf "$work"
  mkdir -p "$work" "$findings" "$seeds"
  # Findings newer than this mark are this run's.
  local started=$FUZZ/long/$short.started
  touch "$started"
  # The runs split evenly between the processes, which find each other's
  # new inputs in the shared corpus folder.
  local began elapsed runs=0 p done_runs
  local share=$(( (FUZZ_RUNS + processes - 1) / processes ))
  began=$(date +%s)
  for ((p = 1; p <= processes; p++)); do
    fuzz_process "$short" "$share" "$seconds" "$log_file.p$p" >"$log_file.p$p.runs" &
  done
  wait
  elapsed=$(( $(date +%s) - began ))
  : >"$log_file"
  for ((p = 1; p <= processes; p++)); do
    cat "$log_file.p$p" >>"$log_file"
    done_runs=$(cat "$log_file.p$p.runs" 2>/dev/null || true)
    runs=$((runs + ${done_runs:-0}))
    rm -f "$log_file.p$p" "$log_file.p$p.runs"
  done

  # Only inputs that add coverage join the kept corpus.
  local merge_log=$FUZZ/long/$short.merge.log
  ( cd "$work" && in_netns "$f" -merge=1 "$seeds" "$work" ) >"$merge_log" 2>&1 || true

  local status rate cov ft added crashes timeouts ooms total line
  status=$(last_match '^#[0-9]+.*cov: ' "$log_file")
  # The inputs a second of one process, by which the next run plans.
  rate=$(( runs / (elapsed > 0 ? elapsed : 1) / processes ))
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$status")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$status")
  added=$(last_match 'MERGE-OUTER: [0-9]+ new files' "$merge_log" | sed -nE 's/.*MERGE-OUTER: ([0-9]+) new files.*/\1/p')
  new_findings() { find "$findings" -maxdepth 1 -type f -newer "$started" \( "$@" \) | wc -l; }
  crashes=$(new_findings -name 'crash-*' -o -name 'leak-*')
  timeouts=$(new_findings -name 'timeout-*')
  ooms=$(new_findings -name 'oom-*')
  total=$((crashes + timeouts + ooms))
  if [ -z "$status" ]; then
    line="$short: did not run (see $log_file)"
  else
    line="$short: runs $runs in ${elapsed}s (${rate}/s a process, $processes at once), coverage ${cov:-0} edges / ${ft:-0} features,"
    line+=" findings $total (crash $crashes, timeout $timeouts, oom $ooms), corpus +${added:-0}"
  fi
  echo "$line" >"$FUZZ/long/$short.line"
  echo "$line"
  [ -n "$status" ] && [ "$total" -eq 0 ]
}

shopt -s nullglob
targets=()
for f in "$FUZZ"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  short=${f##*/fuzz_}
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $short "* ]]; then
    continue
  fi
  targets+=("$short")
done

# rate_of NAME: the inputs a second of NAME's line of the last run, 0 without one.
rate_of() {
  local rate
  rate=$(sed -nE 's/.*s \(([0-9]+)\/s.*/\1/p' "$FUZZ/long/$1.line" 2>/dev/null | head -n 1)
  echo "${rate:-0}"
}
declare -A rates=()
for short in "${targets[@]}"; do rates[$short]=$(rate_of "$short"); done
mapfile -t targets < <(for short in "${targets[@]}"; do echo "${rates[$short]} $short"; done | sort -n -k1,1 -k2,2 | cut -d' ' -f2)
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
case $FUZZ_JOBS in '' | *[!0-9]* | 0) echo "FUZZ_JOBS must be a positive number" >&2; exit 2 ;; esac
mkdir -p "$FUZZ/long"

log "fuzzing ${#targets[@]} targets for ${RUN_SECONDS}s, $FUZZ_JOBS processes at once, up to $FUZZ_RUNS runs each"
deadline=$(( $(date +%s) + RUN_SECONDS ))
declare -A running=() weight=()
busy=0
found_any=0
for short in "${targets[@]}"; do
  rate=${rates[$short]}
  # One process, or as many as reach the runs in the time left; planned
  # again whenever a target ends while this one waits for places.
  while :; do
    left=$((deadline - $(date +%s)))
    [ "$left" -gt 0 ] || left=1
    processes=1
    if [ "$rate" -gt 0 ]; then
      need=$(( (FUZZ_RUNS + rate - 1) / rate * 3 / 2 ))
      processes=$(( (need + left - 1) / left ))
      [ "$processes" -le 4 ] || processes=4
      [ "$processes" -le "$FUZZ_JOBS" ] || processes=$FUZZ_JOBS
    fi
    [ $((busy + processes)) -gt "$FUZZ_JOBS" ] || break
    wait -n -p ended || true
    for name in "${!running[@]}"; do
      if [ "${running[$name]}" = "${ended:-}" ]; then
        busy=$((busy - weight[$name]))
        unset "running[$name]" "weight[$name]"
      fi
    done
  done
  log "$short: up to ${left}s, $processes at once (last run ${rate}/s a process)"
  fuzz_target "$short" "$left" "$processes" &
  running[$short]=$!
  weight[$short]=$processes
  busy=$((busy + processes))
done
for pid in "${running[@]}"; do wait "$pid" || true; done

log "summary (${RUN_SECONDS}s, $FUZZ_JOBS processes at once, up to $FUZZ_RUNS runs each)"
for short in "${targets[@]}"; do
  line=$(cat "$FUZZ/long/$short.line" 2>/dev/null || echo "$short: did not run")
  echo "$line"
  case $line in
    *"findings 0 "*) ;;
    *) found_any=1 ;;
  esac
done
[ "$found_any" -eq 0 ] || { log "findings in $FUZZ/findings"; exit 1; }
