#!/usr/bin/env bash
# Installs what is missing, starts the DNS-SD daemon of the test namespace,
# builds optimised and runs the demonstration.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_packages
ensure_netns
ensure_avahi

BUILD=$ROOT/build/release
log "building (optimised) in $BUILD"
configure_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DRAZEV_TESTS=OFF

# Inside the test namespace, where the DNS-SD daemon publishes on lo only.
in_netns "$ROOT/scripts/demo.sh" "$BUILD"
