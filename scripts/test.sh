#!/usr/bin/env bash
# Installs what is missing; checks the formatting, the status names, the
# layers and the pages; then every check from three build trees:
#   build/asan       clang, AddressSanitizer and UndefinedBehaviorSanitizer,
#                    -Werror with the thread-safety analysis, the tests and
#                    the fuzz targets: every test runs here, every fuzz target
#                    for a bounded time;
#   build/tsan       g++ with ThreadSanitizer and -Werror: every test again;
#   build/optimised  g++ -O3 -Werror, tests and benchmarks built, not run;
#                    installed into a temporary prefix, with examples/ built
#                    and run against it.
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
phase "peer tests asan" run_peer_stage "$ASAN" 300 || tests_ok=0

# The fuzz targets run beside the builds of the other two trees; the tests
# run with nothing else on the machine, since discovery runs on a thread of
# the lowest priority, which a saturated machine starves. The two builds run
# one after the other, each with every compiler job the memory allows.
start_job "fuzz" "$ROOT/build/fuzz.log" phase "fuzz targets (${FUZZ_SECONDS:-30} s each, side by side)" \
  run_fuzz_targets "$ASAN"
tsan_ok=1
phase "build tsan (g++ TSan, -Werror)" build_tree "$TSAN" || tsan_ok=0
optimised_ok=1
phase "build optimised (g++ -O3 -Werror)" build_tree "$OPTIMISED" || optimised_ok=0
fuzz_ok=1
wait_job "fuzz" || fuzz_ok=0
drop_objects_if_short "$ASAN"
install_ok=1
if [ $optimised_ok -eq 1 ]; then
  phase "install check (optimised, examples)" check_install "$OPTIMISED" || install_ok=0
fi
drop_objects_if_short "$OPTIMISED"

export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}:suppressions=$ROOT/scripts/tsan.supp"
if [ $tsan_ok -eq 1 ]; then
  phase "tests tsan" run_unit_stage "$TSAN" 600 || tsan_ok=0
  phase "peer tests tsan" run_peer_stage "$TSAN" 600 || tsan_ok=0
fi

[ $tests_ok -eq 1 ] || { log "a test failed (see above)"; report_failed_tests "$ASAN" "(ASan+UBSan)"; }
[ $tsan_ok -eq 1 ] || { log "a test failed under ThreadSanitizer (see above)"; report_failed_tests "$TSAN" "(TSan)"; }
[ $fuzz_ok -eq 1 ] || log "a fuzz target failed (see above)"
[ $optimised_ok -eq 1 ] || log "the optimised build failed (see above)"
[ $install_ok -eq 1 ] || log "the installed library or its examples failed (see above)"
[ $tests_ok -eq 1 ] && [ $tsan_ok -eq 1 ] && [ $fuzz_ok -eq 1 ] && [ $optimised_ok -eq 1 ] && [ $install_ok -eq 1 ] ||
  exit 1
log "all checks and tests passed"
