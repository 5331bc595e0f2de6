#!/usr/bin/env bash
# Installs what is missing, starts the DNS-SD daemon of the test namespace,
# builds optimised what the demonstration needs (and what `cmake --install
# build/release` installs) and runs it. The build's output goes to
# build/release/build.log; its end is shown only when the build fails.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_root "$@"

ensure_packages
ensure_netns
ensure_avahi
ensure_xvfb

BUILD=$ROOT/build/release
mkdir -p "$BUILD"
BUILD_LOG=$BUILD/build.log
log "building the demonstration (optimised) in $BUILD; output in $BUILD_LOG"
if ! { configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DRAZEV_TESTS=OFF -DRAZEV_BENCH=OFF &&
       cmake --build "$BUILD" -j "$JOBS" --target razev_wrapper_app razev_wrapper_surface Razev2 Razev2Client \
         Deravu razevunitsim razev_mixer_app razev_workstation_sim razevprobe razev_host_sim Kivaslink; } \
     >"$BUILD_LOG" 2>&1; then
  echo "== the build failed; the end of $BUILD_LOG:" >&2
  tail -n 60 "$BUILD_LOG" >&2
  exit 1
fi

# Inside the test namespace, where the DNS-SD daemon publishes on lo only:
# the wrapper programs, then the main road from a mix unit to the
# application and back, and from the unit to the host through its adapter.
in_netns "$ROOT/scripts/demo.sh" "$BUILD"
in_netns "$ROOT/scripts/demo_road.sh" "$BUILD"
