# Shared set-up for the project's scripts: packages, build, test namespace.
# Sourced, not run. Every step is idempotent.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc)
NETNS=razev-test

PACKAGES=(
  cmake ninja-build g++ clang ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libunwind-dev
  iproute2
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
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
