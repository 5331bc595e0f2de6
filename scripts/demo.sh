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
set -euo pipefail
BUILD=${1:?build folder}
APP=$BUILD/bin/razev_wrapper_app
SURFACE=$BUILD/bin/razev_wrapper_surface
for program in "$APP" "$SURFACE"; do
  [ -x "$program" ] || { echo "$(basename "$program") is not built in $BUILD" >&2; exit 1; }
done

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

# Each program reads commands from a pipe and writes one JSON line per
# result and per callback.
mkfifo "$WORK/P.in" "$WORK/S.in"
"$APP" <"$WORK/P.in" >"$WORK/P.out" 2>"$WORK/P.err" &
P_PID=$!
exec {P_IN}>"$WORK/P.in"
"$SURFACE" <"$WORK/S.in" >"$WORK/S.out" 2>"$WORK/S.err" &
S_PID=$!
exec {S_IN}>"$WORK/S.in"
P_SEQ=0 S_SEQ=0

# field LINE KEY: the value of KEY in a JSON line (a text without quotes).
field() { sed -n "s/.*\"$2\":\(\"[^\"]*\"\|[^,}]*\).*/\1/p" <<<"$1" | tr -d '"'; }
# list_field LINE KEY: the JSON array under KEY in a line, as it stands.
list_field() { sed -n "s/.*\"$2\":\(\[[^]]*\]\).*/\1/p" <<<"$1"; }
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
# send PEER COMMAND: runs the command and leaves its result line in RESULT.
RESULT=
send() {
  local peer=$1 seq
  shift
  if [ "$peer" = P ]; then
    P_SEQ=$((P_SEQ + 1)); seq=$P_SEQ; echo "$*" >&"$P_IN"
  else
    S_SEQ=$((S_SEQ + 1)); seq=$S_SEQ; echo "$*" >&"$S_IN"
  fi
  RESULT=$(wait_line "$peer" "\"kind\":\"result\",.*\"seq\":$seq,")
}
# ask PEER COMMAND: as send; a status other than 0 ends the demonstration.
ask() {
  send "$@"
  [ "$(field "$RESULT" status)" = 0 ] || { echo "$1: ${*:2} answered $RESULT" >&2; return 1; }
}

wait_line P '"kind":"ready"' >/dev/null
wait_line S '"kind":"ready"' >/dev/null
echo "== P, the application: a node with channel strip \"Strip1\" holding a fader (1,024 positions),"
echo "   a switch in mode 2 and a knob-cell array of two cells"
ask P init
ask P node
ask P persist DemoApp-$$
ask P register DemoApp
ask P processor Strip1 1024 2
echo "   the fader's primitive is a wrapper of class $(field "$RESULT" class)"
ask P setindex 100

echo "== S, the mixing desk: a node with a surface holding a fader"
ask S init
ask S node
ask S persist DemoDesk-$$
ask S register DemoDesk
ask S surface

echo "== S finds P's node among the nodes the library lists (DNS-SD)"
ask S find DemoApp-$$ 60000
echo "   P's node holds $(field "$RESULT" processors) processor"
echo "== S attaches; P's node callback answers the first attempt 44 (refused)"
ask P answer 48 44 0
send S attach DemoMixer DemoDesk
echo "   first attempt: status $(field "$RESULT" status)"
ask S attach DemoMixer DemoDesk
ASKED=$(wait_line P '"kind":"event",.*"event":48,.*"answer":0')
echo "   second attempt: status 0; P was asked by \"$(field "$ASKED" first)\" / \"$(field "$ASKED" second)\""

echo "== S browses P's channel strip"
ask S controls
echo "   control types $(list_field "$RESULT" types), browsers $(list_field "$RESULT" classes)"
echo "   the switch browser reads mode $(field "$RESULT" mode)"
echo "== S assigns its fader to P's fader"
ask S assign
wait_line S '"callback":"completion"' >/dev/null
ask S getindex
echo "   the assignment completed; S's fader stands at $(field "$RESULT" index)"

echo "== P moves its fader to 300"
ask P setindex 300
S_SAW=$(wait_line S '"callback":"primitive".*"position":300[,}]')
echo "   S's primitive handler saw position $(field "$S_SAW" position)"
echo "== S moves its fader to 700; P's confirm handler confirms 650 instead"
ask P confirmcb 0 1
ask P confirmanswer 650
ask S reqindex 700
CONFIRMED=$(wait_line P '"callback":"confirm"')
echo "   P's confirm handler was asked for $(field "$CONFIRMED" value) and answered $(field "$CONFIRMED" answer)"
P_SAW=$(wait_line P '"callback":"primitive".*"position":650[,}]')
S_SAW=$(wait_line S '"callback":"primitive".*"position":650[,}]')
echo "   P saw 650, and S saw it $(( $(field "$S_SAW" t) - $(field "$P_SAW" t) )) us later"
ask P getindex
P_AT=$(field "$RESULT" index)
ask S getindex
echo "   positions now: P $P_AT, S $(field "$RESULT" index)"

echo "== S's surface takes P's strip; P makes the group \"Drums\" holding it"
ask S assignsurface 0
ask P group Drums
GROUP=$(wait_line S '"kind":"event",.*"event":53,.*"text":"Drums"')
echo "   S's node heard of group \"$(field "$GROUP" text)\" (event 53, subtype $(field "$GROUP" int))"
echo "== P builds knob-map set Mix/Default in one batch: knob 1 of form factor 2 reads \"Pan\""
ask P knobmap Mix Default 2 1 Pan
wait_line S '"kind":"event",.*"event":62,' >/dev/null
ask S kmshow Mix Default
echo "   S reads the set back: $(field "$RESULT" maps) map, $(field "$RESULT" entries) entry, knob \"$(field "$RESULT" knob)\""

echo "== both sides end"
ask S quit
ask P quit
