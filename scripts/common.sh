# Shared set-up for the project's scripts: packages, build, test namespace.
# Sourced, not run. Every step is idempotent.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc)}
# Compiler processes of test.sh at once: JOBS, but one for every 2 GB of
# memory at most (a batch of the template-heavy sources takes well over a
# gigabyte; two builds side by side on every processor of a 15-processor,
# 24 GB machine ran it out of memory).
MEMORY_GB=$(awk '/^MemTotal:/ { printf "%d", $2 / 1048576 }' /proc/meminfo)
BUILD_JOBS=${BUILD_JOBS:-$((JOBS < MEMORY_GB / 2 ? JOBS : MEMORY_GB / 2))}
[ "$BUILD_JOBS" -ge 1 ] 2>/dev/null || BUILD_JOBS=1
# Compiler cache keyed on paths relative to the checkout, so that clones and
# work trees in other folders share it.
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=true
NETNS=razev-test

PACKAGES=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev lld ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libunwind-dev
  iproute2 dbus avahi-daemon avahi-utils libavahi-client-dev
  libtinyxml2-dev libxerces-c-dev
  nlohmann-json3-dev
  qt6-base-dev fonts-dejavu-core fonts-liberation2
  xvfb xauth x11-utils libx11-dev libxtst-dev libxi-dev
  libasound2-dev libjack-jackd2-dev jackd2
)

log() { printf '== %s\n' "$*"; }

# Every script installs packages and starts a network namespace and a DNS-SD
# daemon: it stops at once, before doing anything, when not run as root.
require_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$(basename "$0") must run as root: it installs missing packages and sets up the" >&2
    echo "test network namespace '$NETNS' (with its DNS-SD daemon). Run: sudo $0${*:+ $*}" >&2
    exit 1
  fi
}

# Says early when the disk is short: the build trees of a full test run take
# about FULL_RUN_GB, and a full disk fails a build much later with "No space
# left on device".
FULL_RUN_GB=18
free_build_gb() {
  mkdir -p "$ROOT/build"
  df -P -BG "$ROOT/build" | awk 'NR == 2 { sub("G", "", $4); print $4 }'
}
warn_low_disk() {
  local free_gb
  free_gb=$(free_build_gb)
  if [ -n "$free_gb" ] && [ "$free_gb" -lt "$FULL_RUN_GB" ]; then
    log "warning: ${free_gb} GB free under $ROOT/build; a full run needs about ${FULL_RUN_GB} GB;" \
        "object files of builds whose programs are built are dropped as the run goes"
  fi
}
# drop_objects_if_short BUILD: when less than a full run's space is free,
# removes BUILD's object files once its programs are linked (the programs
# stay, so its tests still run; ccache rebuilds the objects next time).
drop_objects_if_short() {
  local free_gb
  free_gb=$(free_build_gb)
  [ -n "$free_gb" ] && [ "$free_gb" -lt "$FULL_RUN_GB" ] || return 0
  log "${free_gb} GB free: removing the object files of $1"
  find "$1" -name '*.o' -type f -delete
}

# Installs every package of PACKAGES that is missing (apt-get update at most once).
ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "missing packages (run as root to install): ${missing[*]}" >&2
      return 1
    fi
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Keep package scripts from starting daemons outside the test namespace.
    local policy=/usr/sbin/policy-rc.d made_policy=0
    if [ ! -e $policy ]; then
      printf '#!/bin/sh\nexit 101\n' >$policy && chmod +x $policy && made_policy=1
    fi
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" || { [ $made_policy -eq 0 ] || rm -f $policy; return 1; }
    [ $made_policy -eq 0 ] || rm -f $policy
  fi
}

# configure DIR [cmake args...]: configures DIR with the given options, on
# every run so that changed options take effect (a configure that changes
# nothing takes a second or two).
configure() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# configure_build DIR [cmake args...]: configures and builds everything in DIR.
configure_build() {
  configure "$@" || return 1
  cmake --build "$1" -j "$JOBS"
}

# libFuzzer options of every fuzzing run (scripts/fuzz.sh, scripts/test.sh).
# The entropic schedule counts, for every feature an input reaches, how often
# it was reached, and looks the feature up in its list of rare ones; by
# default every feature reached fewer than 255 times stays in that list, and
# with the seed corpora's thousands of features the look-ups took most of
# the time of most targets (1,000 to 4,000 inputs a second instead of tens of
# thousands). With the threshold at 0 the list holds the 100 rarest features
# (-entropic_number_of_rarest_features), which the schedule still favours.
FUZZ_ENGINE_OPTIONS=(-entropic_feature_frequency_threshold=0)

# fuzz_target_options NAME: the libFuzzer options of one target (NAME without
# fuzz_), one a line, from fuzz/NAME.options; lines starting with # are
# comments. Prints nothing for a target without such a file.
fuzz_target_options() {
  local file=$ROOT/fuzz/$1.options
  [ -f "$file" ] || return 0
  grep -Ev '^[[:space:]]*(#|$)' "$file" || true
}

# ---- checks of the whole tree (scripts/test.sh)

# Every tracked .cpp and .h is formatted as .clang-format says.
check_format() {
  log "checking the formatting (clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -n 1))"
  git -C "$ROOT" ls-files -z '*.cpp' '*.h' | (cd "$ROOT" && xargs -0 clang-format --dry-run --Werror) || {
    echo "formatting differs from .clang-format: run clang-format -i on the files above" >&2
    return 1
  }
}

# Includes and links go only downward (the layer table of docs/ARCHITECTURE.md).
# Arguments: configured build folders whose link graph is checked.
check_layers() {
  log "checking the layers"
  python3 "$ROOT/scripts/check_layers.py" "$@"
}

# The pages (docs/, the README.md at the top and those of the libraries of
# surfaceapp/ and protocol/): every backticked path exists, no sentence is
# over 60 words.
check_docs() {
  log "checking the pages"
  python3 "$ROOT/scripts/check_docs.py" "$ROOT"
}

# Statuses go by KyStatus's names: no status number or name of its own in
# protocol/, client/, demos/ or surfaceapp/.
check_status_names() {
  log "checking the status names"
  python3 "$ROOT/scripts/check_status_names.py" "$ROOT"
}

# The three trees of scripts/test.sh. Every test runs under AddressSanitizer
# and UndefinedBehaviorSanitizer (clang, whose -Wthread-safety checks the
# lock annotations of platform/KyThreadSafety.h, with the fuzz targets in the
# same tree) and again under ThreadSanitizer (g++); both -Werror, so that both
# compilers build everything free of warnings. The optimised tree builds
# what is installed, the programs and the benchmarks, with the warnings of
# optimised g++, and is installed; its tests would be a third compilation of
# every test, for the warnings alone.
# Each compiles in batches and links with lld (cmake/RazevBuildSpeed.cmake).
SPEED_OPTIONS=(-DRAZEV_UNITY=ON -DRAZEV_LINKER=lld)
# The TSan tree loads the system headers precompiled (an eighth less
# compile time). The others parse them. clang's precompiled header holds
# the path of its build folder, and its compile line names the header where
# ccache keeps absolute paths: a clone of the tree in another folder would
# find none of the ASan tree's objects in the cache, and the fifth it saves
# would cost a whole rebuild at every fresh clone. In the optimised tree g++ 12
# saves a tenth with it but reports false overflows inside libstdc++'s
# string copies; and a tree without it checks that every source includes
# the system headers it uses.
# The sanitizer trees carry line tables only, which is all their reports
# and stack traces read (clang's -gline-tables-only, g++'s -g1): a tenth
# less compile time than full debug information.
ASAN_TREE_OPTIONS=("${SPEED_OPTIONS[@]}" -DCMAKE_BUILD_TYPE=Debug -DRAZEV_SANITIZE=ON -DRAZEV_FUZZ=ON -DRAZEV_WERROR=ON -DRAZEV_TESTS=ON
                   -DRAZEV_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                   -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)
TSAN_TREE_OPTIONS=("${SPEED_OPTIONS[@]}" -DRAZEV_PCH=ON -DCMAKE_BUILD_TYPE=Debug -DRAZEV_TSAN=ON -DRAZEV_WERROR=ON -DRAZEV_TESTS=ON -DRAZEV_BENCH=OFF
                   -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
OPTIMISED_TREE_OPTIONS=("${SPEED_OPTIONS[@]}" -DCMAKE_BUILD_TYPE=Release -DRAZEV_WERROR=ON -DRAZEV_TESTS=OFF -DRAZEV_BENCH=ON
                        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)

# in_idle_class CMD...: runs CMD (a command or a function) in the idle
# scheduling class, which gets a processor only when no other process wants it.
in_idle_class() {
  (chrt --idle -p 0 "$BASHPID" >/dev/null && "$@")
}

# in_lower_priority CMD...: runs CMD (a command or a function) at nice 10 of
# the normal class: it gets the processors that work of priority 0 leaves,
# and never waits behind the idle class.
in_lower_priority() {
  (renice -n 10 -p "$BASHPID" >/dev/null && "$@")
}

# build_tree DIR [JOBS]: builds everything of a configured tree, with
# BUILD_JOBS jobs unless told otherwise.
build_tree() {
  cmake --build "$1" -j "${2:-$BUILD_JOBS}"
}

# The cache keeps what the three trees compile (about 5 GB): a smaller
# limit (ccache's default is 5 GB) is raised, so that a second run finds
# every object again.
CCACHE_MIN_GB=20
ensure_ccache_size() {
  local have
  have=$(ccache -k max_size 2>/dev/null | sed -n 's/^\([0-9]*\)\(\.[0-9]*\)\{0,1\} *G.*$/\1/p')
  if [ -z "$have" ] || [ "$have" -lt "$CCACHE_MIN_GB" ]; then
    log "raising the compiler cache's limit to ${CCACHE_MIN_GB} GB"
    ccache --max-size "${CCACHE_MIN_GB}G" >/dev/null
  fi
}

# Packages, the test namespace and the services the tests need.
set_up_test_machine() {
  ensure_packages && ensure_ccache_size && ensure_netns && ensure_avahi && ensure_xvfb
}

# run_fuzz_targets BUILD: every fuzz target of BUILD at once, for
# FUZZ_SECONDS (default 30) each, from its seed corpus in fuzz/corpus/ and
# the inputs it found in earlier runs (BUILD/corpus/).
run_fuzz_targets() {
  local build=$1 f name corpus seeds pids=() failed=0 p
  local seconds=${FUZZ_SECONDS:-30}
  local -a options
  for f in "$build"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus=$build/corpus/$name
    mkdir -p "$corpus"
    seeds=$ROOT/fuzz/corpus/${name#fuzz_}
    [ -d "$seeds" ] || seeds=
    mapfile -t options < <(fuzz_target_options "${name#fuzz_}")
    log "fuzzing $name for ${seconds}s"
    # shellcheck disable=SC2086
    ( cd "$build" && in_netns "$f" "${FUZZ_ENGINE_OPTIONS[@]}" "${options[@]}" -max_total_time="$seconds" \
        -print_final_stats=0 "$corpus" $seeds >"$build/$name.log" 2>&1 ||
        { echo "fuzz target $name failed:"; tail -n 60 "$build/$name.log"; exit 1; } ) &
    pids+=($!)
  done
  [ ${#pids[@]} -gt 0 ] || { echo "no fuzz target in $build/fuzz" >&2; return 1; }
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  return $failed
}

# ---- the table of phases (scripts/test.sh)
# phase NAME CMD...: runs CMD as one phase of the run and records its wall
# time and the CPU time (user + system) of every process it ran and waited
# for; a phase started in the background records its own. print_phases
# prints the table, with the run's whole time, and the slowest tests of each
# test stage.
start_phases() {
  mkdir -p "$ROOT/build"
  PHASES=$ROOT/build/phases.tsv
  : >"$PHASES"
  RUN_STARTED=$(date +%s.%N)
}
# CHILDREN_CPU: the CPU seconds of this shell's waited-for children so far
# (set in this shell, not in a command substitution, whose times are its own).
read_children_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  CHILDREN_CPU=$(times_seconds "$file" 2)
  rm -f "$file"
}
# times_seconds FILE LINES: the user + system seconds on the first LINES
# lines of the output of `times` in FILE (line 1: the shell, line 2: its
# waited-for children).
times_seconds() {
  awk -v lines="$2" 'NR <= lines { for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] } }
                     END { printf "%.1f\n", t }' "$1"
}
# Once a background job runs, this shell also reaps the job's processes, and
# their CPU time would count in whichever phase runs here when they end: a
# phase then runs in a subshell of its own, whose times are its command's
# alone. Before that it runs in this shell, so that what it sets stays set.
phase() {
  local name=$1 started cpu status=0 file
  shift
  started=$(date +%s.%N)
  if [ -z "${JOB_PIDS[*]:-}" ]; then
    read_children_cpu
    cpu=$CHILDREN_CPU
    "$@" || status=$?
    read_children_cpu
    cpu=$(awk -v a="$cpu" -v b="$CHILDREN_CPU" 'BEGIN { printf "%.0f", b - a }')
  else
    file=$(mktemp)
    ( "$@" || status=$?; times >"$file"; exit $status ) || status=$?
    cpu=$(awk -v t="$(times_seconds "$file" 2)" 'BEGIN { printf "%.0f", t }')
    rm -f "$file"
  fi
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$started" "$(date +%s.%N)" "$cpu" "$status" >>"$PHASES"
  return $status
}
# phase_passed NAME: whether the last phase whose name starts with NAME ran
# and succeeded.
phase_passed() {
  awk -F '\t' -v name="$1" 'index($1, name) == 1 { status = $5 } END { exit status == "0" ? 0 : 1 }' "$PHASES"
}
print_phases() {
  [ -s "${PHASES:-}" ] || return 0
  local ended cpu
  ended=$(date +%s.%N)
  read_children_cpu
  cpu=$CHILDREN_CPU
  log "phases of this run (wall and CPU seconds; background phases overlap the others)"
  sort -t "$(printf '\t')" -k2,2n "$PHASES" | awk -F '\t' -v t0="$RUN_STARTED" '
    BEGIN { printf "  %-58s %8s %8s %8s %s\n", "phase", "start", "wall", "CPU", "" }
    { printf "  %-58s %8.0f %8.0f %8d %s\n", $1, $2 - t0, $3 - $2, $4, ($5 == 0 ? "" : "FAILED") }'
  awk -v t0="$RUN_STARTED" -v t1="$ended" -v c="$cpu" \
    'BEGIN { printf "  %-58s %8s %8.0f %8.0f\n", "whole run", "", t1 - t0, c }'
  local stage flaky
  for flaky in "$ROOT"/build/*/flaky-*.txt; do
    [ -s "$flaky" ] || continue
    log "$(basename "$flaky" .txt | sed 's/^flaky-//') tests of $(basename "$(dirname "$flaky")") that passed only when run again (flaky)"
    sed 's/^/  /' "$flaky"
  done
  for stage in "$ROOT"/build/*/ctest-*.log; do
    [ -s "$stage" ] || continue
    log "slowest tests of $(basename "$(dirname "$stage")") $(basename "$stage" .log | sed 's/^ctest-//') (seconds)"
    slowest_tests "$stage" 10
  done
}
# slowest_tests LOG N: the N slowest tests of a ctest output.
slowest_tests() {
  awk '/ Test +#[0-9]+: / && $NF == "sec" { printf "%10.1f  %s\n", $(NF - 1), $4 }' "$1" | sort -rn | sed -n "1,${2}p"
}

# start_job NAME LOG CMD...: runs CMD in the background, in a process group
# of its own, with its output in LOG; wait_job NAME reports its end and shows
# the end of LOG on failure; stop_jobs ends the jobs still running (an EXIT
# trap, so that a failed run leaves no build behind).
declare -A JOB_PIDS JOB_LOGS
start_job() {
  local name=$1 logfile=$2; shift 2
  log "started in the background: $name (output in $logfile)"
  set -m
  "$@" >"$logfile" 2>&1 &
  JOB_PIDS[$name]=$!
  set +m
  JOB_LOGS[$name]=$logfile
}
stop_jobs() {
  local pid
  for pid in "${JOB_PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null && kill -- "-$pid" 2>/dev/null
  done
  return 0
}
wait_job() {
  local name=$1
  if wait "${JOB_PIDS[$name]}"; then
    log "$name: passed"
  else
    echo "== $name FAILED; the end of ${JOB_LOGS[$name]}:" >&2
    tail -n 80 "${JOB_LOGS[$name]}" >&2
    return 1
  fi
}

# check_install BUILD: what a program outside the tree sees. Installs BUILD
# into a temporary prefix; checks the library's versioned SONAME and that
# every installed header compiles alone with only the prefix's include folder
# on the path; builds the two examples with one c++ line each through
# pkg-config and again through the CMake package; runs them in the test
# namespace, the application once and the surface once per requested
# position, each on a fader of its own, and compares the confirmed position.
check_install() {
  local prefix work
  prefix=$(mktemp -d)
  work=$(mktemp -d)
  local status=0
  install_and_run_examples "$1" "$prefix" "$work" || status=1
  rm -rf "$prefix" "$work"
  return $status
}
install_and_run_examples() {
  local build=$1 prefix=$2 work=$3 include=$2/include/razev2 example h
  log "installing $build into a temporary prefix; building and running examples/ against it"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; return 1; }
  readelf -d "$prefix/lib/libRazev2.so" | grep -E 'SONAME.*\[libRazev2\.so\.[0-9]+\]' >/dev/null || {
    echo "libRazev2.so has no versioned SONAME" >&2; return 1; }
  # shellcheck disable=SC2016
  (cd "$include" && find . -name '*.h' | sed 's|^\./||') | INCLUDE=$include xargs -P "$JOBS" -I{} sh -c \
    'echo "#include \"{}\"" | c++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I "$INCLUDE" -x c++ -' || {
    echo "an installed header does not compile alone (above)" >&2; return 1; }
  for h in Razev2.h Razev2Types.h Razev2Constants.h; do
    echo "#include \"protocol/api/public/$h\"" | cc -std=c11 -fsyntax-only -Wall -Wextra -Werror -I "$include" -x c - ||
      return 1
  done
  local flags
  flags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs razev2) || return 1
  for example in mixer_app desk_surface; do
    # One c++ line, as the README shows it.
    # shellcheck disable=SC2086
    c++ -std=c++20 -O1 "$ROOT/examples/$example.cpp" $flags -o "$work/$example" || return 1
  done
  { cmake -S "$ROOT/examples" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" &&
    cmake --build "$work/cmake"; } >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; return 1; }
  # The application from the pkg-config build, the surface from the CMake
  # build. A case: requested position, fader, confirmed position expected
  # (the mixer's table has 1,024 positions; its faders start at 512).
  local name=ExampleMixer-$$ hold mixer asked fader want line failed=0
  mkfifo "$work/mixer.in"
  # The application logs through the library, so that a failure shows the
  # library's own account of it.
  mkdir -p "$work/mixer-home"
  printf '%s\n' '[HKEY_CURRENT_USER\Software\Dodoreze\Razev]' '"EnableLogging"="1"' \
    '[HKEY_CURRENT_USER\Software\Dodoreze\Logging]' '"ClientLevel"="1"' >"$work/mixer-home/Settings.txt"
  DODOREZE_HOME=$work/mixer-home in_netns "$work/mixer_app" "$name" <"$work/mixer.in" >"$work/mixer.out" 2>&1 &
  mixer=$!
  exec {hold}>"$work/mixer.in"
  while read -r asked fader want; do
    line=$(DODOREZE_HOME=$work in_netns "$work/cmake/desk_surface" "$asked" "$fader" "$name" 2>&1 | tail -n 1)
    if [ "$line" = "desk: fader $fader requested $asked, confirmed $want" ]; then
      echo "   requested $asked of fader $fader: confirmed $want"
    else
      echo "requested $asked of fader $fader, expected \"confirmed $want\"; desk_surface wrote: $line" >&2
      failed=1
    fi
  done <<'CASES'
0 1 0
1023 2 1023
2000 3 1023
CASES
  exec {hold}>&-
  wait "$mixer" || failed=1
  [ $failed -eq 0 ] || {
    echo "mixer_app wrote (its own lines, then the library's errors and DNS-SD lines):" >&2
    grep -v '^ *[0-9]' "$work/mixer.out" >&2
    grep -E 'DNS|not published|RegisterNode|RegisterInstance|online|rror' "$work/mixer.out" | tail -n 40 >&2
    return 1
  }
}

# A network namespace that holds only lo, with multicast routed onto lo, so
# that no test datagram can leave the machine.
ensure_netns() {
  if ! ip netns list | grep -qw "$NETNS"; then
    ip netns add "$NETNS"
  fi
  ip netns exec "$NETNS" ip link set lo multicast on
  ip netns exec "$NETNS" ip link set lo up
  ip netns exec "$NETNS" ip route replace 224.0.0.0/4 dev lo
  # The batched meter datagrams go to the limited broadcast address, which
  # has no route on lo alone: this one delivers them to readers inside the
  # namespace.
  ip netns exec "$NETNS" ip route replace 255.255.255.255/32 dev lo scope link src 127.0.0.1
}

# in_netns CMD...: runs CMD inside the test namespace.
in_netns() {
  ip netns exec "$NETNS" "$@"
}

# An X server for the tests that type into a real display (XTest) or show a
# window on one: Xvfb on display XDISPLAY_NUMBER, started inside the test
# namespace and reached through its socket in /tmp/.X11-unix. The tests
# find it through RAZEV_TEST_DISPLAY; the windows of every other test
# render offscreen (QT_QPA_PLATFORM=offscreen).
XDISPLAY_NUMBER=91
ensure_xvfb() {
  export RAZEV_TEST_DISPLAY=:$XDISPLAY_NUMBER QT_QPA_PLATFORM=offscreen
  if in_netns env DISPLAY="$RAZEV_TEST_DISPLAY" xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  rm -f "/tmp/.X11-unix/X$XDISPLAY_NUMBER" "/tmp/.X$XDISPLAY_NUMBER-lock"
  in_netns setsid Xvfb "$RAZEV_TEST_DISPLAY" -nolisten tcp -noreset -screen 0 1280x800x24 \
    >/run/razev-xvfb.log 2>&1 </dev/null &
  local i
  for i in $(seq 1 100); do
    in_netns env DISPLAY="$RAZEV_TEST_DISPLAY" xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "Xvfb did not start on $RAZEV_TEST_DISPLAY (see /run/razev-xvfb.log)" >&2
  return 1
}

# The system bus, unless one already answers.
ensure_dbus() {
  if dbus-send --system --dest=org.freedesktop.DBus --type=method_call --print-reply \
       /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1; then
    return 0
  fi
  mkdir -p /run/dbus
  rm -f /run/dbus/pid /run/dbus/system_bus_socket
  dbus-uuidgen --ensure
  dbus-daemon --system --fork
  local i
  for i in $(seq 1 100); do
    [ -S /run/dbus/system_bus_socket ] && return 0
    sleep 0.05
  done
  echo "the system bus did not start" >&2
  return 1
}

# avahi-daemon inside the test namespace, limited to lo and IPv4, so that
# every service registered by a test stays on this machine.
AVAHI_CONF=/run/razev-avahi/avahi-daemon.conf
ensure_avahi() {
  ensure_dbus
  ensure_netns
  local pid
  pid=$(cat /run/avahi-daemon/pid 2>/dev/null || true)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    if [ "$(readlink /proc/$pid/ns/net)" != "$(ip netns exec "$NETNS" readlink /proc/self/ns/net)" ]; then
      echo "an avahi-daemon runs outside the test namespace (pid $pid); stop it first" >&2
      return 1
    fi
  else
    mkdir -p "$(dirname "$AVAHI_CONF")"
    cat >"$AVAHI_CONF" <<'CONF'
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
publish-addresses=yes
publish-domain=no
[reflector]
enable-reflector=no
CONF
    rm -f /run/avahi-daemon/pid
    in_netns avahi-daemon -D -f "$AVAHI_CONF" --no-drop-root --no-chroot
  fi
  local i state
  for i in $(seq 1 200); do
    state=$(dbus-send --system --print-reply --dest=org.freedesktop.Avahi / \
              org.freedesktop.Avahi.Server.GetState 2>/dev/null | awk '/int32/{print $2}')
    [ "$state" = "2" ] && return 0
    sleep 0.05
  done
  echo "avahi-daemon did not reach the running state" >&2
  return 1
}

# Restarts the test namespace's avahi-daemon (as a test of discovery after a
# daemon restart needs) and returns once the new one runs. Callers are
# serialised by a lock; the daemon is left running.
restart_avahi() {
  mkdir -p "$(dirname "$AVAHI_CONF")"
  (
    flock 9
    local pid i
    pid=$(cat /run/avahi-daemon/pid 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      if [ "$(readlink /proc/$pid/ns/net)" != "$(ip netns exec "$NETNS" readlink /proc/self/ns/net)" ]; then
        echo "an avahi-daemon runs outside the test namespace (pid $pid); not touching it" >&2
        exit 1
      fi
      kill "$pid"
      for i in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
    fi
    ensure_avahi
  ) 9>"$(dirname "$AVAHI_CONF")/restart.lock"
}

# run_unit_stage BUILD TIMEOUT, run_peer_stage BUILD TIMEOUT: the tests of
# BUILD in the test namespace, first those that start no peer process, then
# those that start peer processes publishing nodes (label "peers"), at most
# PEER_JOBS at a time (default: twice JOBS, at most 4; 8 from eight
# processors on): they mostly wait on one another's lines, and at four at
# once fifteen processors stood four-fifths idle. Eight at once halve the
# peer stages there; on fewer processors the tests' own deadlines (a
# registration confirmed within its command's time) come too close. A test
# that fails under the load runs once more on its own. The idle level's threads (DNS-SD's "Bonjour")
# run at the normal level in the peer stage (RAZEV_IDLE_CLASS=normal): at
# the lowest level, eight tests at once on two processors kept them from
# confirming a registration in its 5 s, and under SCHED_IDLE they got next
# to no time at all. Each stage's output is kept in BUILD/ctest-STAGE.log, and the
# names of the tests that failed in BUILD/failed-STAGE.txt, so that the end of
# a long run can name them again (report_failed_tests). The unit and peer
# stages of one tree may run at the same time, so that neither reads what
# CTest keeps of its last run in the tree (Testing/Temporary): each reads
# its own output.
PEER_JOBS=${PEER_JOBS:-$((JOBS >= 8 ? 8 : JOBS * 2 < 4 ? JOBS * 2 : 4))}
# The other tests run UNIT_JOBS at a time (default: JOBS and two more): a
# good part of them waits on a child process, a socket or a time-out, and
# at JOBS at once two processors stood half idle.
UNIT_JOBS=${UNIT_JOBS:-$((JOBS + 2))}
run_unit_stage() {
  run_stage_once_more "$1" unit "$UNIT_JOBS" "$2" -LE peers
}
run_peer_stage() {
  run_stage_once_more "$1" peers "$PEER_JOBS" "$2" -L peers
}
# run_stage_once_more BUILD STAGE JOBS TIMEOUT SELECTION...: a test that
# fails runs once more, on its own: one that then passes is named in
# BUILD/flaky-STAGE.txt and in the table at the end of the run, so that a
# test whose outcome hangs on timing is seen, without a race between
# programs ending a run of hundreds of tests. The unit stage runs beside
# peer tests, on a loaded machine too.
run_stage_once_more() {
  local build=$1 stage=$2 jobs=$3 timeout=$4 first pattern
  shift 4
  rm -f "$build/flaky-$stage.txt"
  run_stage "$build" "$stage" "$jobs" "$@" --timeout "$timeout" && return 0
  first=$(cat "$build/failed-$stage.txt")
  case $first in "" | "("*) return 1 ;; esac
  # The names as one anchored pattern, their regular-expression characters
  # escaped.
  pattern="^($(sed 's/[][\.^$*+?(){}|]/\\&/g' <<<"$first" | paste -sd '|'))\$"
  log "running the $stage tests that failed once more, one at a time"
  if run_stage "$build" "$stage-again" 1 "$@" -R "$pattern" --timeout "$timeout"; then
    printf '%s\n' "$first" >"$build/flaky-$stage.txt"
    log "passed only when run again (flaky):"
    sed 's/^/  /' "$build/flaky-$stage.txt"
    : >"$build/failed-$stage.txt"
    return 0
  fi
  return 1
}
run_stage() {
  local build=$1 stage=$2 jobs=$3 idle=off
  shift 3
  case $stage in peers*) idle=normal ;; esac
  : >"$build/failed-$stage.txt"
  in_netns env RAZEV_IDLE_CLASS=$idle ctest --test-dir "$build" -j "$jobs" "$@" --output-on-failure |
    tee "$build/ctest-$stage.log" || { failed_tests "$build/ctest-$stage.log" >"$build/failed-$stage.txt"; return 1; }
}
# failed_tests LOG: the names of the tests that a ctest output lists as
# failed, one a line.
failed_tests() {
  local names
  names=$(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$1")
  if [ -n "$names" ]; then printf '%s\n' "$names"; else echo "(ctest failed before naming a test)"; fi
}
# report_failed_tests BUILD LABEL: names again the tests of BUILD that failed.
report_failed_tests() {
  local failed
  failed=$(cat "$1/failed-unit.txt" "$1/failed-peers.txt" 2>/dev/null)
  [ -n "$failed" ] || return 0
  log "tests that failed $2:"
  sed 's/^/  /' <<<"$failed"
}
