#!/usr/bin/env bash
# Installs what is missing; checks the formatting, the status names and the
# layers; builds with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test inside the project's own network namespace; then, side by
# side, an optimised g++ -Werror build, a clang -Wthread-safety -Werror
# build, each fuzz target for a bounded time and the ThreadSanitizer build;
# then the optimised build installed into a temporary prefix with examples/
# built and run against it; last, every test again under ThreadSanitizer.
# Any failure fails the whole run.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_root "$@"
warn_low_disk

ensure_packages
ensure_netns
ensure_avahi
ensure_xvfb

BUILD=$ROOT/build/asan
WERROR=$ROOT/build/werror
CLANG=$ROOT/build/clang
FUZZ=$ROOT/build/fuzz
FUZZ_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZEV_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# Quick checks first: they need no build.
check_format
check_status_names
configure "$WERROR" "${OPTIMISED_WERROR_OPTIONS[@]}"
configure "$FUZZ" "${FUZZ_OPTIONS[@]}"
check_layers "$WERROR" "$FUZZ"

log "building tests (ASan+UBSan) in $BUILD"
configure_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DRAZEV_SANITIZE=ON -DRAZEV_BENCH=OFF

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log "running tests"
tests_ok=1
run_suite "$BUILD" 300 || tests_ok=0
drop_objects_if_short "$BUILD"

# The tests run with nothing else on the machine: discovery runs on a thread
# of the lowest priority, which a saturated machine starves. What needs no
# test run (the warning builds, the fuzz targets, the TSan build) runs side
# by side afterwards; the TSan tests run last, alone again.
trap stop_jobs EXIT
start_job "warning builds" "$ROOT/build/warning-builds.log" build_warning_checks "$WERROR" "$CLANG"

log "building fuzz targets in $FUZZ"
configure_build "$FUZZ" "${FUZZ_OPTIONS[@]}"
drop_objects_if_short "$FUZZ"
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
  mapfile -t options < <(fuzz_target_options "${name#fuzz_}")
  log "fuzzing $name for ${FUZZ_SECONDS}s"
  ( cd "$FUZZ" && in_netns "$f" "${FUZZ_ENGINE_OPTIONS[@]}" "${options[@]}" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 \
      "$corpus" $seeds >"$FUZZ/$name.log" 2>&1 \
    || { echo "fuzz target $name failed:"; tail -n 60 "$FUZZ/$name.log"; exit 1; } ) &
  pids+=($!)
done
# The ThreadSanitizer build compiles while the fuzz targets run.
tsan_ok=1
build_tsan_suite || tsan_ok=0
fuzz_ok=1
for p in "${pids[@]}"; do wait "$p" || fuzz_ok=0; done
warnings_ok=1
wait_job "warning builds" || warnings_ok=0
# The optimised build installed into a temporary prefix and the examples
# built and run against it.
install_ok=1
[ $warnings_ok -eq 0 ] || check_install "$WERROR" || install_ok=0

# The whole suite again under ThreadSanitizer.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
[ $tsan_ok -eq 0 ] || run_tsan_suite || tsan_ok=0

[ $tests_ok -eq 1 ] || { log "a test failed (see above)"; report_failed_tests "$BUILD" "(ASan+UBSan)"; }
[ $tsan_ok -eq 1 ] || { log "a test failed under ThreadSanitizer (see above)"; report_failed_tests "$ROOT/build/tsan" "(TSan)"; }
[ $fuzz_ok -eq 1 ] || log "a fuzz target failed (see above)"
[ $warnings_ok -eq 1 ] || log "a warning build failed (see above)"
[ $install_ok -eq 1 ] || log "the installed library or its examples failed (see above)"
[ $tests_ok -eq 1 ] && [ $tsan_ok -eq 1 ] && [ $fuzz_ok -eq 1 ] && [ $warnings_ok -eq 1 ] && [ $install_ok -eq 1 ] || exit 1
log "all checks and tests passed"
