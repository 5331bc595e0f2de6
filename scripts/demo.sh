#!/usr/bin/env bash
# Runs the newest end-to-end demonstration from an optimised build folder: a
# processor process (P, an application with one channel strip holding a
# fader) and a surface process (S, a mixing desk with one fader) are two
# razevpeer test peers. S finds P's node by DNS-SD, attaches to it and asks
# P's channel strip for a one-shot assignment: S's fader takes P's fader's
# table and position. Then S moves its fader; P's confirm callback turns the
# requested position into another, and both sides show the position P
# confirmed. Needs the DNS-SD daemon (scripts/common.sh ensure_avahi);
# run.sh runs it inside the test namespace. Rerun only this, without
# building:
#   ip netns exec razev-test scripts/demo.sh build/release
set -euo pipefail
BUILD=${1:?build folder}
PEER=$BUILD/protocol/razevpeer
[ -x "$PEER" ] || { echo "razevpeer is not built in $BUILD" >&2; exit 1; }

# Settings of the demonstration only: a folder of its own, with short
# transport time-outs under Razev\timeouts.
export DODOREZE_HOME=$(mktemp -d)
WORK=$(mktemp -d)
P_PID= S_PID=
cleanup() {
  local status=$?
  exec {P_IN}>&- {S_IN}>&- 2>/dev/null || true
  for pid in $S_PID $P_PID; do
    wait "$pid" 2>/dev/null || true
  done
  if [ $status -ne 0 ]; then
    echo "== the demonstration failed (status $status); what each process wrote:" >&2
    local f
    for f in "$WORK"/*.out "$WORK"/*.err; do
      [ -s "$f" ] || continue
      echo "-- $(basename "$f")" >&2
      cat "$f" >&2
    done
  fi
  [ -n "${KEEP_DEMO:-}" ] && cp -r "$WORK" /tmp/demo_work
  rm -rf "$DODOREZE_HOME" "$WORK"
}
trap cleanup EXIT
cat >"$DODOREZE_HOME/Settings.txt" <<'SETTINGS'
[HKEY_CURRENT_USER\Software\Dodoreze\Razev\timeouts]
"connect"="1000"
"shortreceive"="2000"
SETTINGS

# Each peer reads commands from a pipe and writes one JSON line per result
# and per callback.
mkfifo "$WORK/P.in" "$WORK/S.in"
"$PEER" processor <"$WORK/P.in" >"$WORK/P.out" 2>"$WORK/P.err" &
P_PID=$!
exec {P_IN}>"$WORK/P.in"
"$PEER" surface <"$WORK/S.in" >"$WORK/S.out" 2>"$WORK/S.err" &
S_PID=$!
exec {S_IN}>"$WORK/S.in"
P_SEQ=0 S_SEQ=0

# field LINE KEY: the value of KEY in a JSON line (a text without quotes).
field() { sed -n "s/.*\"$2\":\(\"[^\"]*\"\|[^,}]*\).*/\1/p" <<<"$1" | tr -d '"'; }
# wait_line PEER PATTERN: the first line of the peer's output that matches
# the extended regular expression, waited for up to 10 s.
wait_line() {
  local line=
  for _ in $(seq 1 200); do
    line=$(grep -E -m1 -- "$2" "$WORK/$1.out" || true)
    [ -n "$line" ] && break
    sleep 0.05
  done
  [ -n "$line" ] || { echo "$1 never wrote a line matching $2" >&2; return 1; }
  printf '%s' "$line"
}
# ask PEER COMMAND: runs the command and leaves its result line in RESULT;
# a status other than 0 ends the demonstration.
RESULT=
ask() {
  local peer=$1 seq
  shift
  if [ "$peer" = P ]; then
    P_SEQ=$((P_SEQ + 1)); seq=$P_SEQ; echo "$*" >&"$P_IN"
  else
    S_SEQ=$((S_SEQ + 1)); seq=$S_SEQ; echo "$*" >&"$S_IN"
  fi
  RESULT=$(wait_line "$peer" "\"kind\":\"result\",.*\"seq\":$seq,")
  [ "$(field "$RESULT" status)" = 0 ] || { echo "$peer: $* answered $RESULT" >&2; return 1; }
}

wait_line P '"kind":"ready"' >/dev/null
wait_line S '"kind":"ready"' >/dev/null
echo "== P, the application: a node with channel strip \"Strip1\" holding a fader (layout code 10)"
echo "   whose table has 1,024 integer positions, set to position 100"
ask P init
ask P node
ask P persist 0 DemoApp-$$
ask P register 0 DemoApp
INSTANCE=$(field "$RESULT" instance)
ask P processor
ask P name proc 0 persist Strip1
ask P regproc 0 0
ask P control proc 0 12
ask P ctlattr 0 35 10
ask P primtable 0 0 int 1024
ask P primload 0 0 int 0 1023
ask P primset 0 0 index 100
echo "   P's node is published as \"$INSTANCE\""
echo "== P's confirm callback: a request for position 700 is confirmed as 650"
ask P confirm 0 0 700 650

echo "== S, the mixing desk: a node with surface \"Desk\" holding a fader (layout code 10)"
ask S init
ask S node
ask S persist 0 DemoDesk-$$
ask S register 0 DemoDesk
ask S surface
ask S name surf 0 persist Desk
ask S regsurf 0 0
ask S control surf 0 12
ask S ctlattr 0 35 10
ask S ctlevents surf 0

echo "== S finds P's node by DNS-SD and attaches to it"
ask S browse "$INSTANCE"
ask S attach 0 0 MixClass MixType
ask P attached 0
echo "   P's node lists S's node as attached: $(field "$RESULT" persistenceId)"
echo "== S asks P's first channel strip for a one-shot assignment"
ask S pbrowser 0 0
BROWSER=$(field "$RESULT" pbrowser)
ask S assign "$BROWSER" 0 0
ask S prims 0
echo "   S's fader now has $(field "$RESULT" size) positions and stands at $(field "$RESULT" index)"
ask S ctlpeers 0
echo "   S's fader is assigned to P's fader \"$(field "$RESULT" name)\""
ask P ctlpeers 0
echo "   P's fader is assigned to S's fader \"$(field "$RESULT" name)\""

echo "== S moves its fader to position 700"
ask S primrequest 0 0 700
CONFIRMED=$(wait_line P '"kind":"confirm"')
echo "   P's confirm callback was asked for $(field "$CONFIRMED" asked) and confirmed $(field "$CONFIRMED" confirmed)"
P_SAW=$(wait_line P '"kind":"primitive".*"event":43,.*"index":650,')
echo "   P saw its fader's state change to position $(field "$P_SAW" index)"
S_SAW=$(wait_line S '"kind":"primitive".*"event":43,.*"index":650,')
echo "   S saw its fader's state change to position $(field "$S_SAW" index)" \
  "($(( $(field "$S_SAW" t) - $(field "$P_SAW" t) )) us after P)"
ask P primget 0 0
P_AT=$(field "$RESULT" index)
ask S primget 0 0
echo "   positions now: P $P_AT, S $(field "$RESULT" index)"

echo "== both sides end"
ask S quit
ask P quit
