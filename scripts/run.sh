#!/usr/bin/env bash
# Installs what is missing, starts the DNS-SD daemon of the test namespace,
# builds optimised what the demonstration needs and runs it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_root "$@"

ensure_packages
ensure_netns
ensure_avahi

BUILD=$ROOT/build/release
log "building the demonstration (optimised) in $BUILD"
configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DRAZEV_TESTS=OFF -DRAZEV_BENCH=OFF
cmake --build "$BUILD" -j "$JOBS" --target razev_wrapper_app razev_wrapper_surface Razev2

# Inside the test namespace, where the DNS-SD daemon publishes on lo only.
in_netns "$ROOT/scripts/demo.sh" "$BUILD"
