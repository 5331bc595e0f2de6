# Sourced by the demonstrations: talking to peer programs that read one
# command a line and write one JSON line per result and per callback. A peer
# X is reached through the file descriptors in X_IN (its commands) and X_OUT
# (its lines); X_SEQ counts the commands sent to it, X_LINES keeps every
# line read from it (and WORK/X.out too).
# The helpers start no process: on a loaded machine every fork costs more
# than a step of a demonstration.

# field LINE KEY: the value of KEY in a JSON line (a text without quotes),
# in FIELD; list_field LINE KEY: the JSON array under KEY as it stands, in
# FIELD.
field() {
  FIELD=
  local pattern="\"$2\":(\"[^\"]*\"|[^,}]*)"
  [[ $1 =~ $pattern ]] && FIELD=${BASH_REMATCH[1]//\"/}
  return 0
}
list_field() {
  FIELD=
  local pattern="\"$2\":(\[[^]]*\])"
  [[ $1 =~ $pattern ]] && FIELD=${BASH_REMATCH[1]}
  return 0
}
# wait_line PEER PATTERN [SECONDS]: the first line of the peer's output that
# matches the extended regular expression, in LINE: one read already, else
# the next one that arrives, waited for up to SECONDS (10) in all.
LINE=
wait_line() {
  local peer=$1 pattern=$2 seconds=${3:-10} out=${1}_OUT deadline left wait
  local -n lines=${peer}_LINES
  for LINE in "${lines[@]}"; do
    [[ $LINE =~ $pattern ]] && return 0
  done
  deadline=$(( ${EPOCHREALTIME/./} + seconds * 1000000 ))
  while :; do
    left=$(( deadline - ${EPOCHREALTIME/./} ))
    printf -v wait '%d.%06d' $((left / 1000000)) $((left % 1000000))
    if [ $left -le 0 ] || ! IFS= read -r -t "$wait" LINE <&"${!out}"; then
      echo "$peer never wrote a line matching $pattern" >&2
      return 1
    fi
    lines+=("$LINE")
    printf '%s\n' "$LINE" >>"$WORK/$peer.out"
    [[ $LINE =~ $pattern ]] && return 0
  done
}
# post PEER COMMAND: sends the command without waiting; its sequence number
# is left in SEQ.
post() {
  local peer=$1 in=${1}_IN seq=${1}_SEQ
  shift
  printf -v "$seq" %d $(( ${!seq} + 1 ))
  SEQ=${!seq}
  echo "$*" >&"${!in}"
}
# result PEER SEQ: the result line of that command, in RESULT.
RESULT=
result() {
  wait_line "$1" "\"kind\":\"result\",.*\"seq\":$2,"
  RESULT=$LINE
}
# ok PEER SEQ: as result; a status other than 0 ends the demonstration.
ok() {
  result "$@"
  field "$RESULT" status
  [ "$FIELD" = 0 ] || { echo "$1: command $2 answered $RESULT" >&2; return 1; }
}
# ask PEER COMMAND: runs the command and waits for a status of 0.
ask() { post "$@"; ok "$1" "$SEQ"; }
# batch PEER COMMAND...: sends every command at once; PEER_FIRST and
# PEER_LAST hold the first and last sequence numbers, for oks.
batch() {
  local peer=$1 first=
  shift
  for command in "$@"; do
    post "$peer" "$command"
    first=${first:-$SEQ}
  done
  printf -v "${peer}_FIRST" %s "$first"
  printf -v "${peer}_LAST" %s "$SEQ"
}
# oks PEER: waits for every command of the peer's last batch, each with 0.
oks() {
  local first=${1}_FIRST last=${1}_LAST seq
  for ((seq = ${!first}; seq <= ${!last}; seq++)); do ok "$1" "$seq"; done
}
