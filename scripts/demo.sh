#!/usr/bin/env bash
# Runs the newest end-to-end demonstration from an optimised build folder:
# a probe server process and a probe client process exchange one-way and
# two-way remote calls over 127.0.0.1; then processes find each other by
# DNS-SD: a node publishes its node-browser service, the node observer of
# this host hears of it, and a browser process finds it by name and calls
# it. Needs the DNS-SD daemon (scripts/common.sh ensure_avahi); run.sh runs
# it inside the test namespace. Rerun only this, without building:
#   ip netns exec razev-test scripts/demo.sh build/release
set -euo pipefail
BUILD=${1:?build folder}
PROBE=$BUILD/dof_comm/razevprobe
[ -x "$PROBE" ] || { echo "razevprobe is not built in $BUILD" >&2; exit 1; }

# Settings of the demonstration only: a folder of its own, with short
# transport time-outs under Razev\timeouts.
export DODOREZE_HOME=$(mktemp -d)
OUT=$(mktemp)
OBSERVED=$(mktemp)
NODEOUT=$(mktemp)
# The error output of every process, shown when the demonstration fails.
ERRORS=$(mktemp -d)
SERVER= OBSERVER= NODE=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() {
  local status=$?
  stop "$SERVER"; stop "$NODE"; stop "$OBSERVER"
  if [ $status -ne 0 ]; then
    echo "== the demonstration failed (status $status); error output of its processes:" >&2
    local f
    for f in "$ERRORS"/*; do
      [ -s "$f" ] || continue
      echo "-- $(basename "$f")" >&2
      cat "$f" >&2
    done
  fi
  rm -rf "$DODOREZE_HOME" "$OUT" "$OBSERVED" "$NODEOUT" "$ERRORS"
}
trap cleanup EXIT
cat >"$DODOREZE_HOME/Settings.txt" <<'SETTINGS'
[HKEY_CURRENT_USER\Software\Dodoreze\Razev\timeouts]
"connect"="1000"
"shortreceive"="2000"
SETTINGS

echo "== starting the probe server (its object holds colour=amber and level=7)"
"$PROBE" serve colour=amber level=7 >"$OUT" 2>"$ERRORS/server" &
SERVER=$!
# first_line FILE PREFIX: the rest of the first line of FILE that starts
# with PREFIX, waited for up to 10 s.
first_line() {
  local value=
  for _ in $(seq 1 200); do
    value=$(awk -v p="$2" 'index($0, p) == 1 { print substr($0, length(p) + 1); exit }' "$1")
    [ -n "$value" ] && break
    sleep 0.05
  done
  printf '%s' "$value"
}
PORT=$(first_line "$OUT" "PORT ")
[ -n "$PORT" ] || { echo "the server did not start" >&2; exit 1; }
echo "== server listening on 127.0.0.1:$PORT; the client calls it"
echo "   (two-way calls wait for a reply and print the remote status: 0 is success;"
echo "    one-way calls are only sent)"
"$PROBE" call --port "$PORT" \
  get colour count pair 1 put mode live get mode \
  record 1 5 recorded add 20 22 2>"$ERRORS/client"
echo "== what the server saw"
kill "$SERVER"; wait "$SERVER" 2>/dev/null || true
SERVER=
grep -v '^PORT ' "$OUT"

echo
echo "== DNS-SD: a node observer of this host, then a node process publish their services"
NAME=demo-$$
"$PROBE" observe --name "$NAME" >"$OBSERVED" 2>"$ERRORS/observer" &
OBSERVER=$!
OBSERVER_INSTANCE=$(first_line "$OBSERVED" "OBSERVER ")
[ -n "$OBSERVER_INSTANCE" ] || { echo "the observer did not come online" >&2; exit 1; }
"$PROBE" node --name "$NAME" --observer "$OBSERVER_INSTANCE" >"$NODEOUT" 2>"$ERRORS/node" &
NODE=$!
INSTANCE=$(first_line "$NODEOUT" "NODE ")
[ -n "$INSTANCE" ] || { echo "the node did not come online" >&2; exit 1; }
echo "== the node is online as \"$INSTANCE\"; what DNS-SD publishes (avahi-browse):"
echo "   (TXT keys: RP the reconnect port, ORB the broker id, Razev_BE_Ver the nodes' protocol"
echo "    version, Host_ID the host's hardware address: all zeros here, because the"
echo "    test namespace holds only lo, which has none)"
avahi-browse -rpt _KyDOF._tcp 2>/dev/null | grep "^=" | grep "$NAME" || true
echo "== a browser process finds the node by its name and calls it"
"$PROBE" browse "$INSTANCE" 2>"$ERRORS/browser"
echo "== the node unregisters"
stop "$NODE"; NODE=
echo "== what the node served"
grep -v '^NODE ' "$NODEOUT"
stop "$OBSERVER"; OBSERVER=
echo "== what the observer heard"
grep -v '^OBSERVER ' "$OBSERVED"
