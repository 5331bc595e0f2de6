# Shared set-up for the project's scripts: packages, build, test namespace.
# Sourced, not run. Every step is idempotent.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc)}
# Compiler cache keyed on paths relative to the checkout, so that clones and
# work trees in other folders share it.
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=true
NETNS=razev-test

PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libunwind-dev
  iproute2 dbus avahi-daemon avahi-utils libavahi-compat-libdnssd-dev
)

log() { printf '== %s\n' "$*"; }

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

# configure_build DIR [cmake args...]: configures (once) and builds DIR.
configure_build() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "$JOBS"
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
}

# in_netns CMD...: runs CMD inside the test namespace.
in_netns() {
  ip netns exec "$NETNS" "$@"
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
