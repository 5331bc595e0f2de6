#!/usr/bin/env bash
# Runs the newest end-to-end demonstration from an optimised build folder:
# a probe server process and a probe client process exchange one-way and
# two-way remote calls over 127.0.0.1; both print what they exchange.
set -euo pipefail
BUILD=${1:?build folder}
PROBE=$BUILD/dof_comm/razevprobe
[ -x "$PROBE" ] || { echo "razevprobe is not built in $BUILD" >&2; exit 1; }

# Settings of the demonstration only: a folder of its own, with short
# transport time-outs under Razev\timeouts.
export DODOREZE_HOME=$(mktemp -d)
OUT=$(mktemp)
SERVER=
cleanup() {
  [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null && wait "$SERVER" 2>/dev/null || true
  rm -rf "$DODOREZE_HOME" "$OUT"
}
trap cleanup EXIT
cat >"$DODOREZE_HOME/Settings.txt" <<'SETTINGS'
[HKEY_CURRENT_USER\Software\Dodoreze\Razev\timeouts]
"connect"="1000"
"shortreceive"="2000"
SETTINGS

echo "== starting the probe server (its object holds colour=amber and level=7)"
"$PROBE" serve colour=amber level=7 >"$OUT" 2>/dev/null &
SERVER=$!
PORT=
for _ in $(seq 1 100); do
  PORT=$(awk '/^PORT /{print $2}' "$OUT")
  [ -n "$PORT" ] && break
  sleep 0.05
done
[ -n "$PORT" ] || { echo "the server did not start" >&2; exit 1; }
echo "== server listening on 127.0.0.1:$PORT; the client calls it"
"$PROBE" call --port "$PORT" \
  get colour count pair 1 put mode live get mode \
  record 1 5 recorded add 20 22 2>/dev/null
echo "== what the server saw"
kill "$SERVER"; wait "$SERVER" 2>/dev/null || true
SERVER=
grep -v '^PORT ' "$OUT"
