#!/usr/bin/env bash
# Runs the end-to-end demonstration from an optimised build folder: two
# programs written on the client wrapper classes alone, each loading
# libRazev2.so from beside itself. P (razev_wrapper_app) is an application
# whose node publishes a channel strip holding a fader, a switch and a
# knob-cell array; S (razev_wrapper_surface) is a mixing desk whose surface
# holds a fader. S finds P's node by DNS-SD and attaches (P refuses the
# first attempt), browses P's controls, assigns its fader to P's, and values
# travel both ways, a request of S through P's confirmation. Then S's
# surface takes P's strip, and a group and a knob-map set that P makes
# arrive at S. Needs the DNS-SD daemon (scripts/common.sh ensure_avahi);
# run.sh runs it inside the test namespace. Rerun only this, without
# building:
#   ip netns exec razev-test scripts/demo.sh build/release
#
# Every step waits for the line its program prints (the result of a
# command, or the callback it is about), read from the program's output as
# it comes: no step sleeps or looks again after a pause.
set -euo pipefail
BUILD=${1:?build folder}
APP=$BUILD/bin/razev_wrapper_app
SURFACE=$BUILD/bin/razev_wrapper_surface
for program in "$APP" "$SURFACE"; do
  [ -x "$program" ] || { echo "$(basename "$program") is not built in $BUILD" >&2; exit 1; }
done
STARTED=$EPOCHREALTIME

# Settings of the demonstration only: a folder of its own, with short
# transport time-outs under Razev\timeouts.
export DODOREZE_HOME=$(mktemp -d)
WORK=$(mktemp -d)
P_PID= S_PID=
cleanup() {
  local status=$?
  exec {P_IN}>&- {S_IN}>&- 2>/dev/null || true
  # What the programs still write goes to their logs until they end.
  [ -n "${P_OUT:-}" ] && cat <&"$P_OUT" >>"$WORK/P.out" 2>/dev/null &
  [ -n "${S_OUT:-}" ] && cat <&"$S_OUT" >>"$WORK/S.out" 2>/dev/null &
  for pid in $S_PID $P_PID; do
    wait "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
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

# Each program reads commands from a pipe and writes one JSON line per
# result and per callback into another, which this script reads; every line
# read is kept in WORK/<peer>.out.
mkfifo "$WORK/P.in" "$WORK/S.in" "$WORK/P.pipe" "$WORK/S.pipe"
: >"$WORK/P.out"
: >"$WORK/S.out"
"$APP" <"$WORK/P.in" >"$WORK/P.pipe" 2>"$WORK/P.err" &
P_PID=$!
exec {P_IN}>"$WORK/P.in" {P_OUT}<"$WORK/P.pipe"
"$SURFACE" <"$WORK/S.in" >"$WORK/S.pipe" 2>"$WORK/S.err" &
S_PID=$!
exec {S_IN}>"$WORK/S.in" {S_OUT}<"$WORK/S.pipe"
P_SEQ=0 S_SEQ=0

# The helpers: field, wait_line, post, result, ok, ask, batch and oks.
source "$(dirname "$0")/peer_lines.sh"
P_LINES=() S_LINES=()

wait_line P '"kind":"ready"'
wait_line S '"kind":"ready"'
echo "== P, the application, and S, the mixing desk, start side by side"
echo "   P: a node with the channel strip \"Strip1\": a fader of 1,024 positions (0 to 1023),"
echo "      a switch in switch mode 2 (of the modes 0 to 3) and a knob-cell array of two cells"
echo "   S: a node with a surface holding one fader"
# P answers the first attach request with status 44 (refused), the next with 0.
batch P init node "persist DemoApp-$$" "register DemoApp" "processor Strip1 1024 2" "setindex 100" "answer 48 44 0"
batch S init node "persist DemoDesk-$$" "register DemoDesk" surface
oks P
oks S
result P "$((P_FIRST + 4))"
field "$RESULT" class
echo "   both nodes are published by DNS-SD; P's fader stands at 100, its primitive a wrapper of class $FIELD"

echo "== S finds P's node among the nodes the library lists"
ask S find "DemoApp-$$" 10000
field "$RESULT" processors
echo "   P's node holds $FIELD processor"
echo "== S attaches; P's node callback refuses the first attempt"
post S attach DemoMixer DemoDesk
result S "$SEQ"
field "$RESULT" status
echo "   first attempt: status $FIELD (the application refused: kERR_AttachRefused)"
ask S attach DemoMixer DemoDesk
wait_line P '"kind":"event",.*"event":48,.*"answer":0'
field "$LINE" first
ASKED_CLASS=$FIELD
field "$LINE" second
echo "   second attempt: status 0 (accepted); P was asked by class \"$ASKED_CLASS\", type \"$FIELD\""

echo "== S browses P's channel strip"
ask S controls
declare -A KINDS=([2]=fader [8]=knob-cell-array [13]=switch)
list_field "$RESULT" types
TYPES=$FIELD
NAMES=
IFS=, read -r -a CODES <<<"${TYPES//[][]/}"
for t in "${CODES[@]}"; do NAMES+="${NAMES:+, }${KINDS[$t]:-kind $t}"; done
list_field "$RESULT" classes
echo "   its controls: $NAMES (control kinds $TYPES); browsers $FIELD"
field "$RESULT" mode
echo "   the switch browser reads switch mode $FIELD, as P set it"
echo "== S assigns its fader to P's fader"
ask S assign
wait_line S '"callback":"completion"'
ask S getindex
field "$RESULT" index
echo "   the assignment completed; S's fader took P's position $FIELD"

echo "== P moves its fader to 300"
ask P setindex 300
wait_line S '"callback":"primitive".*"position":300[,}]'
field "$LINE" position
echo "   S's primitive handler saw position $FIELD"
echo "== S asks for 700; P's confirm handler answers 650 instead"
batch P "confirmcb 0 1" "confirmanswer 650"
oks P
ask S reqindex 700
wait_line P '"callback":"confirm"'
field "$LINE" value
ASKED_FOR=$FIELD
field "$LINE" answer
echo "   P's confirm handler was asked for $ASKED_FOR and answered $FIELD"
wait_line P '"callback":"primitive".*"position":650[,}]'
field "$LINE" t
P_SAW=$FIELD
wait_line S '"callback":"primitive".*"position":650[,}]'
field "$LINE" t
echo "   P's fader moved to 650, and S's followed $((FIELD - P_SAW)) microseconds later"
post P getindex
P_AT=$SEQ
ask S getindex
field "$RESULT" index
S_AT=$FIELD
ok P "$P_AT"
field "$RESULT" index
echo "   positions now: P $FIELD, S $S_AT"

echo "== S's surface takes P's whole strip; P makes the group \"Drums\" holding it"
ask S assignsurface 0
ask P group Drums
wait_line S '"kind":"event",.*"event":53,.*"text":"Drums"'
declare -A GROUP_KINDS=([2]="created" [4]="destroyed" [12]="members changed")
field "$LINE" int
KIND=$FIELD
echo "   S's node heard that group \"Drums\" was ${GROUP_KINDS[$KIND]:-changed (kind $KIND)}"
echo "== P builds the knob-map set Mix/Default in one batch: knob 1 of form factor 2 reads \"Pan\""
ask P knobmap Mix Default 2 1 Pan
wait_line S '"kind":"event",.*"event":62,'
ask S kmshow Mix Default
field "$RESULT" maps
MAPS=$FIELD
field "$RESULT" entries
ENTRIES=$FIELD
field "$RESULT" knob
echo "   S heard of the new entry and reads the set back: $MAPS map, $ENTRIES entry, knob \"$FIELD\""

echo "== both sides end"
batch S quit
batch P quit
oks S
oks P
ELAPSED=$(( ${EPOCHREALTIME/./} - ${STARTED/./} ))
printf '   the demonstration took %d.%d s\n' $((ELAPSED / 1000000)) $((ELAPSED % 1000000 / 100000))
echo "== to write such programs: examples/mixer_app.cpp and examples/desk_surface.cpp, and the"
echo "   README's \"Using the library\""
