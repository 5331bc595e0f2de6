#!/usr/bin/env bash
# Restarts the avahi-daemon of the test namespace and waits until it runs.
set -euo pipefail
source "$(dirname "$0")/common.sh"
restart_avahi
