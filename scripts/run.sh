#!/usr/bin/env bash
# Installs what is missing, builds optimised and runs the demonstration.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_packages
ensure_netns

BUILD=$ROOT/build/release
log "building (optimised) in $BUILD"
configure_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DRAZEV_TESTS=OFF

exec "$ROOT/scripts/demo.sh" "$BUILD"
