# What scripts/windows_deps.sh (Qt and the reader's other libraries) and
# scripts/windows_pdf_deps.sh (MuPDF) share: the cache root, the prefix's key, --path, a prefix
# found ready, the idle priority, the lock, and the private apt state that fetches Debian's
# sources. Sourced by both after they set
#   SELF           the script's own path
#   DEPS_NAME      the name its lines start with
#   SOURCES        its source packages, name=version as in the Sources index
#   HOST_PACKAGES  the host's packages that its build depends on
# and, for more key material, define key_extra (a function whose output joins the key).
# This file is part of both keys: a change to it is a change of both prefixes.
# shellcheck shell=bash disable=SC2034 # (variables that the scripts read)

DEPS_COMMON="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
SCRIPTS="$(dirname "$DEPS_COMMON")"
TOOLCHAIN="$SCRIPTS/windows_toolchain.cmake"
ROOT="${LUNOKA_WINDOWS_CACHE:-$HOME/.cache/lunoka-windows}"
JOBS="${JOBS:-$(nproc)}"
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

say() { echo "$DEPS_NAME: $*"; }
die() {
  echo "$DEPS_NAME: $*" >&2
  exit 1
}

key_extra() { :; }
# What the key is made of (written into the prefix's build.txt too): the source versions, the
# host's packages as installed, the script's own material, and the hashes of the script, of this
# file and of windows_toolchain.cmake.
key_material() {
  printf '%s\n' "${SOURCES[@]}"
  dpkg-query -W -f '${Package} ${Version}\n' "${HOST_PACKAGES[@]}" 2>/dev/null || true
  key_extra
  sha256sum <"$SELF"
  sha256sum <"$DEPS_COMMON"
  sha256sum <"$TOOLCHAIN"
}
# KEY, `tag`-<16 hex digits> of that material's hash, and PREFIX, its folder under ROOT.
deps_key() {
  KEY="$1-$(key_material | sha256sum | cut -c1-16)"
  PREFIX="$ROOT/$KEY"
}

# The script's arguments: none (build the prefix, or find it), or --path (print the prefix's
# path only, built or not, and end).
deps_arguments() {
  if [ "${1:-}" = "--path" ]; then
    echo "$PREFIX"
    exit 0
  fi
  [ $# -eq 0 ] || die "unknown argument $1 (usage: scripts/$(basename "$SELF") [--path])"
}

# A prefix already complete: its path as the last line, and the end.
ready() {
  if [ -f "$PREFIX/.complete" ]; then
    say "libraries ready (key $KEY)"
    echo "$PREFIX"
    exit 0
  fi
}

# Every step runs on idle CPU only: the machine is shared.
deps_idle() {
  if [ "$(nice)" -lt 19 ]; then
    exec nice -n 19 "$BASH" "$SELF" "$@"
  fi
}

# Fails naming the tools of the arguments that are not installed.
deps_need_tools() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || die "missing tools: ${missing[*]}"
}

# One build of a prefix at a time (the lock file ROOT/`name`): a run that waited for another
# ends at once when that one made the prefix.
deps_lock() {
  mkdir -p "$ROOT"
  exec 9>"$ROOT/$1"
  if ! flock -n 9; then
    say "another run is building, waiting for it"
    flock 9
  fi
  ready
}

# A private apt state in `dir` (APT): its own sources list, lists and cache, so the system's stay
# as they are. apt_update writes deb-src entries for the releases of the arguments that follow
# and reads their indexes, once; its log goes to LOGS.
deps_apt_state() {
  APT=$1
  shift
  APT_RELEASES=("$@")
  apt_opts=(-o "Dir::Etc::sourcelist=$APT/sources.list" -o "Dir::Etc::sourceparts=$APT/sources.list.d"
    -o "Dir::Etc::preferences=$APT/preferences" -o "Dir::Etc::preferencesparts=$APT/preferences.d"
    -o "Dir::State=$APT/state" -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache"
    -o "Dir::State::status=/var/lib/dpkg/status")
  # As root apt downloads as _apt, which cannot enter a cache under /root.
  [ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)
  apt_updated=""
}

apt_update() {
  [ -z "$apt_updated" ] || return 0
  mkdir -p "$APT/sources.list.d" "$APT/preferences.d" "$APT/state" "$APT/lists/partial" \
    "$APT/cache/archives/partial"
  # The entries are on the system's own Debian mirror, as its apt configuration names it for
  # bookworm's packages (by the release its sources name, else by the codename of the release
  # file it read; its security archive lists sources it does not serve).
  local mirror release
  mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Release: bookworm' \
    2>/dev/null | head -n 1)
  [ -n "$mirror" ] || mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' \
    'Codename: bookworm' 2>/dev/null | head -n 1)
  [ -n "$mirror" ] || die "the system's apt configuration names no Debian mirror for bookworm's packages" \
    "(apt-get indextargets 'Created-By: Packages' 'Release: bookworm' lists none); add one to its sources"
  for release in "${APT_RELEASES[@]}"; do
    printf 'deb-src [signed-by=%s] %s %s main\n' "$KEYRING" "$mirror" "$release"
  done >"$APT/sources.list"
  apt-get "${apt_opts[@]}" update >"$LOGS/apt-update.log" 2>&1 ||
    die "apt could not read the source indexes: $(grep -E '^(E|W):' "$LOGS/apt-update.log" | head -n 3)"
  apt_updated=1
}
