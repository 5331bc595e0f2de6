#!/usr/bin/env bash
# Runs the newest end-to-end demonstration from an optimised build folder.
set -euo pipefail
BUILD=${1:?build folder}
echo "no demonstration is built yet in $BUILD"
