#!/usr/bin/env bash
# Runs the newest end-to-end demonstration from an optimised build folder.
set -euo pipefail
BUILD=${1:?build folder}
BUILD=$(cd "$BUILD" && pwd)

# Logging demonstration: named threads log through QLS to a file and the
# console; its settings live in a folder of its own inside the build folder.
HOME_DIR="$BUILD/logdemo-home"
rm -rf "$HOME_DIR"
mkdir -p "$HOME_DIR"
DODOREZE_HOME="$HOME_DIR" "$BUILD/demos/razev-logdemo"
echo "the log file went to $HOME_DIR/RazevLogDemo.txt"
