#!/usr/bin/env bash
# Installs what is missing; checks the formatting, the status names, the
# layers and the pages; then every check from three build trees:
#   build/asan       clang, AddressSanitizer and UndefinedBehaviorSanitizer,
#                    -Werror with the thread-safety analysis, the tests and
#                    the fuzz targets: every test runs here, every fuzz target
#                    for a bounded time;
#   build/tsan       g++ with ThreadSanitizer and -Werror: every test again;
#   build/optimised  g++ -O3 -Werror: the libraries, programs and
#                    benchmarks (benchmarks built, not run), installed into a
#                    temporary prefix, with examples/ built and run against it.
# Tests run inside the project's network namespace. Any failure fails the
# whole run. The run ends with a table of its phases (wall and CPU time) and
# the slowest tests of each test stage.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_root "$@"
warn_low_disk

ASAN=$ROOT/build/asan
TSAN=$ROOT/build/tsan
OPTIMISED=$ROOT/build/optimised
start_phases
trap 'status=$?; stop_jobs; print_phases || true; exit $status' EXIT

phase "set-up (packages, namespace, services)" set_up_test_machine
check_tree() {
  check_format && check_status_names &&
    configure "$ASAN" "${ASAN_TREE_OPTIONS[@]}" &&
    configure "$TSAN" "${TSAN_TREE_OPTIONS[@]}" &&
    configure "$OPTIMISED" "${OPTIMISED_TREE_OPTIONS[@]}" &&
    check_layers "$OPTIMISED" "$ASAN" && check_docs
}
phase "checks (format, status names, configure, layers, pages)" check_tree

phase "build asan (clang ASan+UBSan, -Werror, fuzz targets)" build_tree "$ASAN"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
tests_ok=1
phase "tests asan" run_unit_stage "$ASAN" 300 || tests_ok=0

# Peer tests mostly wait on one another's lines, so other work runs beside
# them. Beside the ASan peer tests the TSan tree builds, in the idle
# scheduling class (a compiler of that class takes only the processor time
# the tests leave). Its unit tests then run at a lower priority of the
# normal class, beside whichever peer tests are running: the unit stage
# holds no test of the namespace's shared services (the DNS-SD daemon, the
# display, fixed ports; cmake/RazevFolder.cmake razev_discover_tests), so it
# cannot disturb them. Beside the TSan peer tests the optimised tree builds
# and is installed, and the fuzz targets run, all in the idle class. Node
# discovery runs at the lowest priority of the normal class
# (RAZEV_IDLE_CLASS=off), which still comes before every process of the
# idle class.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}:suppressions=$ROOT/scripts/tsan.supp"
TSAN_BUILT=$ROOT/build/tsan-built
rm -f "$TSAN_BUILT"
tsan_build_and_unit_tests() {
  if ! phase "build tsan (g++ TSan, -Werror; beside the ASan peer tests)" in_idle_class build_tree "$TSAN"; then
    echo failed >"$TSAN_BUILT"
    return 1
  fi
  echo built >"$TSAN_BUILT"
  phase "tests tsan (beside the peer tests)" in_lower_priority run_unit_stage "$TSAN" 600
}
start_job "tsan" "$ROOT/build/tsan.log" tsan_build_and_unit_tests
phase "peer tests asan" run_peer_stage "$ASAN" 300 || tests_ok=0
drop_objects_if_short "$ASAN"
# The TSan peer tests start once the tree is built, its unit tests still
# running.
while [ ! -s "$TSAN_BUILT" ] && kill -0 "${JOB_PIDS[tsan]}" 2>/dev/null; do sleep 1; done
tsan_built=0
[ "$(cat "$TSAN_BUILT" 2>/dev/null)" = built ] && tsan_built=1
tsan_ok=$tsan_built

optimised_beside_peers() {
  local status=0
  if phase "build optimised (g++ -O3 -Werror; beside the TSan peer tests)" in_idle_class build_tree "$OPTIMISED"; then
    phase "install check (optimised, examples)" in_idle_class check_install "$OPTIMISED" || status=1
    drop_objects_if_short "$OPTIMISED"
  else
    status=1
  fi
  phase "fuzz targets (${FUZZ_SECONDS:-30} s each; beside the TSan peer tests)" in_idle_class run_fuzz_targets "$ASAN" ||
    status=1
  return $status
}
start_job "optimised and fuzz" "$ROOT/build/optimised.log" optimised_beside_peers
if [ $tsan_built -eq 1 ]; then
  phase "peer tests tsan" run_peer_stage "$TSAN" 600 || tsan_ok=0
fi
# Each tree counts as built, and each stage as passed, only when its phase
# recorded success, so that a job that ended early leaves what it did not
# reach failed.
wait_job "tsan" || true
phase_passed "tests tsan" || tsan_ok=0
wait_job "optimised and fuzz" || true
optimised_ok=1
install_ok=1
fuzz_ok=1
phase_passed "build optimised" || optimised_ok=0
[ $optimised_ok -eq 0 ] || phase_passed "install check" || install_ok=0
phase_passed "fuzz targets" || fuzz_ok=0

[ $tests_ok -eq 1 ] || { log "a test failed (see above)"; report_failed_tests "$ASAN" "(ASan+UBSan)"; }
if [ $tsan_built -eq 0 ]; then
  log "the TSan build failed (see above)"
elif [ $tsan_ok -eq 0 ]; then
  log "a test failed under ThreadSanitizer (see above)"
  report_failed_tests "$TSAN" "(TSan)"
fi
[ $fuzz_ok -eq 1 ] || log "a fuzz target failed (see above)"
[ $optimised_ok -eq 1 ] || log "the optimised build failed (see above)"
[ $install_ok -eq 1 ] || log "the installed library or its examples failed (see above)"
[ $tests_ok -eq 1 ] && [ $tsan_ok -eq 1 ] && [ $fuzz_ok -eq 1 ] && [ $optimised_ok -eq 1 ] && [ $install_ok -eq 1 ] ||
  exit 1
log "all checks and tests passed"
