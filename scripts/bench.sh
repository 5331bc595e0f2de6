#!/usr/bin/env bash
# Installs what is missing, builds optimised and runs every benchmark.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_root "$@"

# The libraries that some benchmarks compare against; the benchmark only.
PACKAGES+=(libcapnp-dev capnproto liblo-dev libspdlog-dev)
ensure_packages
# The value benchmark's peers find each other through DNS-SD in the namespace.
ensure_avahi
# The input filter's benchmark types into the namespace's X server.
ensure_xvfb

BUILD=$ROOT/build/release
log "building (optimised) in $BUILD"
configure_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DRAZEV_TESTS=OFF -DRAZEV_BENCH=ON

# Every figure is printed as soon as it is known, also into a pipe or a file.
LINES=(stdbuf -oL -eL)

shopt -s nullglob
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  log "running $(basename "$b")"
  in_netns "${LINES[@]}" "$b"
done
# The library-boundary benchmarks sit beside libRazev2.so, which they load.
for b in "$BUILD"/bin/bench_*; do
  [ -x "$b" ] || continue
  log "running $(basename "$b")"
  "${LINES[@]}" "$b"
done
