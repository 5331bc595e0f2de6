#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test inside the project's own
# network namespace, then runs each fuzz target for a bounded time and,
# meanwhile, every test again built with ThreadSanitizer.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_packages
ensure_netns
ensure_avahi

BUILD=$ROOT/build/asan
log "building tests (ASan+UBSan) in $BUILD"
configure_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DRAZEV_SANITIZE=ON -DRAZEV_BENCH=OFF

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log "running tests"
in_netns ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 300

FUZZ=$ROOT/build/fuzz
log "building fuzz targets in $FUZZ"
configure_build "$FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZEV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
shopt -s nullglob
pids=()
for f in "$FUZZ"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=$FUZZ/corpus/$name
  mkdir -p "$corpus"
  seeds=$ROOT/fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] || seeds=
  log "fuzzing $name for ${FUZZ_SECONDS}s"
  ( cd "$FUZZ" && in_netns "$f" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 \
      "$corpus" $seeds >"$FUZZ/$name.log" 2>&1 \
    || { echo "fuzz target $name failed:"; tail -n 60 "$FUZZ/$name.log"; exit 1; } ) &
  pids+=($!)
done
# The whole suite again under ThreadSanitizer, while the fuzz targets run.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
tsan=0
run_tsan_suite || tsan=1
fail=0
for p in "${pids[@]}"; do wait "$p" || fail=1; done
[ $tsan -eq 0 ] || { log "a test failed under ThreadSanitizer"; exit 1; }
[ $fail -eq 0 ] || { log "a fuzz target failed"; exit 1; }
log "all tests passed"
