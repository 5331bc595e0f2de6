#!/usr/bin/env bash
# The main road of the demonstration, from an optimised build folder: a
# simulated mix unit (razevunitsim, U), the surface application Deravu
# (headless), the simulated application P (razev_mixer_app, a mixer of eight
# channel strips) and the simulated workstation (W), which reports P as the
# application in focus, each in a process of its own. A fader moved on the
# unit reaches P's strip through Deravu, and a fader P moves comes back to
# the unit as a motor-fader message, a level at the place the units' fader
# curve gives it. Then the simulated host H
# (razev_host_sim with the workstation adapter libKivaslink.so loaded, on
# Session A's channels) takes P's place: a fader moved on the unit reaches
# H's gain through Deravu. Needs the DNS-SD daemon; run.sh runs it
# inside the test namespace after the wrapper programs' part. Rerun only
# this, without building:
#   ip netns exec razev-test scripts/demo_road.sh build/release
#
# Every step waits for the line its program prints: no step sleeps.
set -euo pipefail
BUILD=${1:?build folder}
DERAVU=$BUILD/bin/Deravu
UNIT=$BUILD/surfaceapp/unitsim/razevunitsim
APP=$BUILD/bin/razev_mixer_app
STATION=$BUILD/surfaceapp/workstationsim/razev_workstation_sim
PROBE=$BUILD/dof_comm/razevprobe
HOST=$BUILD/bin/razev_host_sim
ADAPTER=$BUILD/bin/libKivaslink.so
SESSION=$(cd "$(dirname "$0")/.." && pwd)/adapters/kivas/tests/fixtures/session-a.json
for program in "$DERAVU" "$UNIT" "$APP" "$STATION" "$PROBE" "$HOST"; do
  [ -x "$program" ] || { echo "$(basename "$program") is not built in $BUILD" >&2; exit 1; }
done
STARTED=$EPOCHREALTIME

WORK=$(mktemp -d)
HOMES=$(mktemp -d)
PIDS=()
cleanup() {
  local status=$?
  local input
  for input in O_IN W_IN D_IN P_IN H_IN U_IN; do
    if [ -n "${!input:-}" ]; then eval "exec {$input}>&-"; fi
  done
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ $status -ne 0 ]; then
    echo "== the road's demonstration failed (status $status); what each process wrote:" >&2
    local f
    for f in "$WORK"/*.out "$WORK"/*.err; do
      [ -s "$f" ] || continue
      echo "-- $(basename "$f")" >&2
      tail -n 40 "$f" >&2
    done
  fi
  rm -rf "$WORK" "$HOMES"
}
trap cleanup EXIT

# start PEER HOME PROGRAM ARGS...: the program reading commands from a pipe
# (PEER_IN) and writing its lines into another (PEER_OUT).
start() {
  local peer=$1 home=$2
  shift 2
  mkdir -p "$home"
  mkfifo "$WORK/$peer.in" "$WORK/$peer.pipe"
  : >"$WORK/$peer.out"
  DODOREZE_HOME=$home "$@" <"$WORK/$peer.in" >"$WORK/$peer.pipe" 2>"$WORK/$peer.err" &
  PIDS+=($!)
  printf -v "${peer}_PID" %s $!
  local in out
  exec {in}>"$WORK/$peer.in" {out}<"$WORK/$peer.pipe"
  printf -v "${peer}_IN" %s "$in"
  printf -v "${peer}_OUT" %s "$out"
  printf -v "${peer}_SEQ" %s 0
  declare -ga "${peer}_LINES=()"
}
source "$(dirname "$0")/peer_lines.sh"

TAG=Road$$
MAC=$(printf '02%010X' $$)
echo "== the main road: a mix unit, Deravu, the application P and the workstation"
# The node observer of this computer, from which the workstation learns
# P's node, as a workstation does. It reads no commands.
start O "$HOMES/o" "$PROBE" observe --name "$TAG"
wait_line O '^OBSERVER '
start W "$HOMES/w" "$STATION" --name "$TAG"
wait_line W '"kind":"ready"'
# Deravu, headless, with a settings folder and a run-time folder of its own.
mkdir -p "$HOMES/deravu/run"
start D "$HOMES/deravu" env XDG_RUNTIME_DIR="$HOMES/deravu/run" "$DERAVU" --headless
wait_line D '100% Startup Complete' 60
wait_line W '"method":"Bind"' 30
echo "   Deravu started and bound the workstation"

# P: eight channel strips, each with a fader and its touch sensor
# (primitive 1, two states): a touch reaches only an application whose
# fader publishes the sensor's table. Strip1's fader has 1,024 positions;
# the others are levels, 121 steps of 1 dB from -110 dB.
MIXER=$HOMES/mixer.json
{
  printf '{"node": {"name": "%s", "persistenceId": "%s", "application": "%s", "type": "Mixer"}, "processors": [' \
    "$TAG" "$TAG" "$TAG"
  for i in 1 2 3 4 5 6 7 8; do
    [ "$i" = 1 ] || printf ','
    printf '{"id": "strip%d", "name": "Audio %d", "kind": 0, "attributes": {"44": "Audio", "47": %d, "76": 0},' \
      "$i" "$i" $((i - 1))
    printf ' "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],'
    if [ "$i" = 1 ]; then
      printf ' "tables": [{"size": 1024, "interpolate": [0, 1023]},'
    else
      printf ' "tables": [{"type": "float", "size": 121, "interpolate": [-110, 10], "decimals": 1},'
    fi
    printf ' {"primitive": 1, "size": 2, "interpolate": [0, 1]}], "confirm": true}]}'
  done
  printf ']}\n'
} >"$MIXER"
start P "$HOMES/p" "$APP" --mixer "$MIXER"
wait_line P '"kind":"ready"'
wait_line O "^observer: NodeCreated .* pid=$P_PID\$" 60
NODE=${LINE#observer: NodeCreated }
NODE=${NODE% host=*}
echo "   P publishes its mixer of eight channel strips"

ask W focus "$(hostname)" "$TAG" "$P_PID" "$NODE"
wait_line P '"kind":"event",.*"event":48,' 30
echo "   the workstation reports P in focus; Deravu attaches to P's node"

# The mix unit, announced by DNS-SD, linked after the focus: engaging the
# unit's input activates the focused node, whose strips then go onto the
# unit's channels.
start U "$HOMES/u" "$UNIT" --type 2 --name "Road $$" --mac "$MAC"
wait_line U '"kind":"listening"'
# 10-bit faders: Deravu reads a level table's positions on the unit's curve.
ask U info16 62 1023
wait_line D "^My Surfaces: \"Road $$\" MAC:.* linked\$" 60
# The unit holds Deravu's link once Deravu has set its dimming time.
wait_line U '"kind":"recv","type":8,' 30
echo "   Deravu found the mix unit and linked it"

echo "== the unit's first fader is touched, moves to 512 and is let go"
# A timed CONTROL message (type 27): strip 0, control 0, primitive 1 (the
# touch), the state and the unit's time stamp.
ask U raw 64 1B000001000000010000303A
wait_line P '"processor":"strip1","callback":"confirm","a":0,"b":6,"c":0,"d":1,.*"value":1,' 30
echo "   P: strip1's fader touched"
ask U send 0 0 0 0 512
field "$RESULT" t
MOVED=$FIELD
wait_line P '"processor":"strip1","callback":"confirm","a":0,"b":6,"c":0,"d":0,.*"value":512,' 30
field "$LINE" t
echo "   P: strip1's fader asked to 512, $((FIELD - MOVED)) microseconds after the unit wrote it"
ask U raw 64 1B000001000000000000303B
wait_line P '"processor":"strip1","callback":"confirm","a":0,"b":6,"c":0,"d":1,.*"value":0,' 30
echo "   P: strip1's fader let go"

echo "== P moves strip1's fader to 300"
ask P setindex strip1 6 0 300
field "$RESULT" t
SET=$FIELD
wait_line U '"kind":"recv",.*"type":0,.*"section":0,.*"value":300[,}]' 30
field "$LINE" t
echo "   the unit's motor fader 1 moved to 300, $((FIELD - SET)) microseconds after P set it"

echo "== P sets strip2's level to -10 dB (its step 100)"
ask P setindex strip2 6 0 100
# 523 of 1023: where the units' fader curve puts -10 dB.
wait_line U '"kind":"recv",.*"type":0,.*"section":1,.*"value":523[,}]' 30
echo "   the unit's motor fader 2 moved to 523 of 1023, the fader curve's place of -10 dB"

batch P quit
oks P

echo "== H, the simulated host with the workstation adapter, takes P's place"
# host COMMAND: H's commands answer a status or the adapter's result code.
host() {
  post H "$@"
  result H "$SEQ"
  [[ $RESULT != *'"error"'* && $RESULT != *'"hresult":"0x8'* ]] || { echo "H: $* answered $RESULT" >&2; return 1; }
}
start H "$HOMES/h" "$HOST"
wait_line H '"kind":"ready"'
for command in "load $ADAPTER" create setsink start "list 1 $SESSION"; do
  host "$command"
done
wait_line O "^observer: NodeCreated .* pid=$H_PID\$" 60
NODE=${LINE#observer: NodeCreated }
NODE=${NODE% host=*}
echo "   H declared Session A's channels, Vocal and Talkback; the adapter published them"
ask W focus "$(hostname)" Brenica "$H_PID" "$NODE"
wait_line H '"class":5,"code":20,' 30
echo "   the workstation reports H in focus; Deravu attaches to the adapter's node"
# Vocal's gain is parameter 1001 (e9030000 in H's headers).
ask U raw 64 1B000001000000010000303C
wait_line H '"header":"030005000000e9030000.*"data":"01"' 30
echo "   H: Vocal's fader touched"
ask U send 0 0 0 0 700
wait_line H '"header":"030001000000e9030000.*"float":' 30
field "$LINE" float
echo "   H: Vocal's gain set to $FIELD dB from the unit's fader at 700"
ask U raw 64 1B000001000000000000303D
wait_line H '"header":"030005000000e9030000.*"data":"00"' 30
echo "   H: Vocal's fader let go"
for command in stop release quit; do
  host "$command"
done
batch U quit
oks U
ELAPSED=$(( ${EPOCHREALTIME/./} - ${STARTED/./} ))
printf '   the road took %d.%d s\n' $((ELAPSED / 1000000)) $((ELAPSED % 1000000 / 100000))
