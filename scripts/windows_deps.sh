#!/usr/bin/env bash
# The reader's libraries for Windows: Debian's sources of Qt 6.4 (Core, Gui, Widgets, Concurrent,
# Network, Test, the windows and offscreen platform plugins, the GIF, JPEG and WebP image
# plugins), QCoro's core, SQLite, zlib, libzip, pugixml, nlohmann-json and GoogleTest (for the
# test programs), cross-built with mingw-w64 into
# ~/.cache/lunoka-windows/<key>, outside the checkout. The key is made of the source versions
# below, the host's Qt tools and cross compiler, and the hashes of this script and of
# windows_toolchain.cmake. A prefix whose key holds is reused at once. A build goes into
# <key>.partial, renamed when every library is in. Each library's build tree is kept, also after
# the rename: a run after a failure, or for another key, installs a library whose recipe is the
# same again at once and rebuilds only the libraries whose recipe changed.
# Usage: scripts/windows_deps.sh          build the prefix, or find it; last line: its path
#        scripts/windows_deps.sh --path   print the prefix's path only, built or not
# JOBS=N sets the build's parallelism (default: nproc), LUNOKA_WINDOWS_CACHE the cache root.
set -euo pipefail

SELF="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
TOOLCHAIN="$(dirname "$SELF")/windows_toolchain.cmake"
ROOT="${LUNOKA_WINDOWS_CACHE:-$HOME/.cache/lunoka-windows}"
JOBS="${JOBS:-$(nproc)}"

# Source packages, name=version as in the Sources index. Qt is the version of the host's Qt,
# whose moc, rcc and uic the cross build uses; QCoro comes from trixie.
SOURCES=(
  qt6-base=6.4.2+dfsg-10
  qt6-imageformats=6.4.2-1
  zlib=1:1.2.13.dfsg-1
  sqlite3=3.40.1-2+deb12u2
  libzip=1.7.3-1
  pugixml=1.13-0.2
  nlohmann-json3=3.11.2-2
  qcoro=0.12.0-1+deb13u1
  googletest=1.12.1-0.2
)
HOST_PACKAGES=(qt6-base-dev-tools g++-mingw-w64-x86-64-posix)
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

say() { echo "windows_deps: $*"; }
die() {
  echo "windows_deps: $*" >&2
  exit 1
}

key_material() {
  printf '%s\n' "${SOURCES[@]}"
  dpkg-query -W -f '${Package} ${Version}\n' "${HOST_PACKAGES[@]}" 2>/dev/null || true
  sha256sum <"$SELF"
  sha256sum <"$TOOLCHAIN"
}
KEY="qt6.4.2-$(key_material | sha256sum | cut -c1-16)"
PREFIX="$ROOT/$KEY"

if [ "${1:-}" = "--path" ]; then
  echo "$PREFIX"
  exit 0
fi
[ $# -eq 0 ] || die "unknown argument $1 (usage: scripts/windows_deps.sh [--path])"

ready() {
  if [ -f "$PREFIX/.complete" ]; then
    say "libraries ready (key $KEY)"
    echo "$PREFIX"
    exit 0
  fi
}
ready

# Every step runs on idle CPU only: the machine is shared.
if [ "$(nice)" -lt 19 ]; then
  exec nice -n 19 "$BASH" "$SELF" "$@"
fi

missing=()
for tool in cmake ninja make patch python3 gcc tclsh apt-get dpkg-source sha256sum flock \
  x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres \
  x86_64-w64-mingw32-ar /usr/lib/qt6/libexec/moc; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] || die "missing tools: ${missing[*]}"
host_qt=$(dpkg-query -W -f '${Version}' qt6-base-dev-tools)
[ "${host_qt%%+*}" = "6.4.2" ] || die "the host's Qt tools are $host_qt, the Windows Qt is 6.4.2"

mkdir -p "$ROOT"
exec 9>"$ROOT/lock"
if ! flock -n 9; then
  say "another run is building, waiting for it"
  flock 9
fi
ready

started=$(date +%s)
APT="$ROOT/apt"
SRC="$ROOT/sources"
WORK="$ROOT/work"
LOGS="$ROOT/logs"
PARTIAL="$PREFIX.partial"
# Every library is configured for and installed into this fixed path, a link to the partial
# prefix, so kept build trees stay valid across keys; the rename rewrites the path.
STAGE="$ROOT/staging"
# Partial prefixes left by failed runs, of this key or another (not MuPDF's, whose script may be
# building at the same time: scripts/windows_pdf_deps.sh).
rm -rf "$ROOT"/qt*.partial "$STAGE"
mkdir -p "$APT" "$SRC" "$WORK" "$LOGS" "$PARTIAL"
ln -s "$PARTIAL" "$STAGE"
say "building into $PARTIAL with $JOBS jobs, logs in $LOGS"

# A private apt state: its own sources list, lists and cache, so the system's stay as they are.
apt_opts=(-o "Dir::Etc::sourcelist=$APT/sources.list" -o "Dir::Etc::sourceparts=$APT/sources.list.d"
  -o "Dir::Etc::preferences=$APT/preferences" -o "Dir::Etc::preferencesparts=$APT/preferences.d"
  -o "Dir::State=$APT/state" -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache"
  -o "Dir::State::status=/var/lib/dpkg/status")
# As root apt downloads as _apt, which cannot enter a cache under /root.
[ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)
apt_updated=""

apt_update() {
  [ -z "$apt_updated" ] || return 0
  mkdir -p "$APT/sources.list.d" "$APT/preferences.d" "$APT/state" "$APT/lists/partial" \
    "$APT/cache/archives/partial"
  # deb-src entries for bookworm and trixie on the system's own Debian mirror, as its apt
  # configuration names it for bookworm's packages (by the release its sources name, else by the
  # codename of the release file it read; its security archive lists sources it does not serve).
  local mirror
  mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Release: bookworm' \
    2>/dev/null | head -n 1)
  [ -n "$mirror" ] || mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' \
    'Codename: bookworm' 2>/dev/null | head -n 1)
  [ -n "$mirror" ] || die "the system's apt configuration names no Debian mirror for bookworm's packages" \
    "(apt-get indextargets 'Created-By: Packages' 'Release: bookworm' lists none); add one to its sources"
  printf 'deb-src [signed-by=%s] %s %s main\n' "$KEYRING" "$mirror" bookworm "$KEYRING" "$mirror" \
    trixie >"$APT/sources.list"
  apt-get "${apt_opts[@]}" update >"$LOGS/apt-update.log" 2>&1 ||
    die "apt could not read the source indexes: $(grep -E '^(E|W):' "$LOGS/apt-update.log" | head -n 3)"
  apt_updated=1
}

# Downloads a source package through the private apt state; apt checks every file against the
# signed Sources index, and the files are checked again here. A .dsc that does not download
# (trixie's qcoro) is done without: its tarballs alone are unpacked and patched.
fetch_source() {
  local spec=$1 name=${1%%=*} version=${1#*=}
  local dir="$SRC/$name-${version#*:}"
  [ -f "$dir/.verified" ] && return 0
  apt_update
  rm -rf "$dir"
  mkdir -p "$dir"
  local uris
  uris=$(cd "$dir" && apt-get "${apt_opts[@]}" --print-uris source "$spec" 2>&1) ||
    die "cannot fetch $name $version: apt has no such source package ($(echo "$uris" | grep '^E:' | head -n 1))"
  (cd "$dir" && apt-get "${apt_opts[@]}" --download-only source "$spec") >"$LOGS/fetch-$name.log" 2>&1 ||
    true
  local url file size sum ok=1
  while read -r url file size sum; do
    if [ ! -f "$dir/$file" ]; then
      case "$file" in
      *.dsc) say "$name: $file does not download, unpacking its checked tarballs" ;;
      *) ok="" && echo "windows_deps: cannot fetch $file of $name $version:" \
        "$(grep -E '^(E|W):' "$LOGS/fetch-$name.log" | head -n 2)" >&2 ;;
      esac
      continue
    fi
    local tool
    case "${sum%%:*}" in
    SHA256) tool=sha256sum ;;
    SHA512) tool=sha512sum ;;
    *) die "$file of $name: no SHA256 or SHA512 sum in the Sources index (${sum%%:*})" ;;
    esac
    [ "$($tool <"$dir/$file" | cut -d' ' -f1)" = "${sum#*:}" ] ||
      die "$file of $name $version does not match its sum in the Sources index"
  done < <(echo "$uris" | sed -n "s/^'\([^']*\)' /\1 /p")
  [ -n "$ok" ] || exit 1
  touch "$dir/.verified"
}

# Unpacks a fetched source package into $2 with Debian's patches applied. Into a kept tree only
# the files that differ are copied, so the others keep their times and are not rebuilt.
unpack_source() {
  local spec=$1 dest=$2 name=${1%%=*} version=${1#*=}
  local dir="$SRC/$name-${version#*:}" fresh="$2.fresh"
  local dsc
  dsc=$(ls "$dir"/*.dsc 2>/dev/null | head -n 1 || true)
  rm -rf "$fresh"
  if [ -n "$dsc" ]; then
    dpkg-source -x "$dsc" "$fresh"
  else
    mkdir -p "$fresh"
    tar -xf "$(ls "$dir"/*.orig.tar.*)" --strip-components=1 -C "$fresh"
    tar -xf "$(ls "$dir"/*.debian.tar.*)" -C "$fresh"
    if [ -f "$fresh/debian/patches/series" ]; then
      local patch_file opts
      while read -r patch_file opts; do
        case "$patch_file" in '' | '#'*) continue ;; esac
        patch -d "$fresh" ${opts:--p1} --batch --forward -i "debian/patches/$patch_file"
      done <"$fresh/debian/patches/series"
    fi
  fi
  if [ -d "$dest" ]; then
    python3 - "$fresh" "$dest" <<'PY'
import filecmp, os, shutil, sys

fresh, dest = sys.argv[1:]


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


for root, dirs, files in os.walk(fresh):
    target = os.path.join(dest, os.path.relpath(root, fresh))
    if not os.path.isdir(target) or os.path.islink(target):
        remove(target)
        os.makedirs(target)
    for name in files:
        a, b = os.path.join(root, name), os.path.join(target, name)
        if os.path.islink(a):
            if not os.path.islink(b) or os.readlink(a) != os.readlink(b):
                remove(b)
                os.symlink(os.readlink(a), b)
        elif os.path.islink(b) or not os.path.isfile(b) or not filecmp.cmp(a, b, shallow=False):
            remove(b)
            shutil.copy(a, b)  # a new time, so that what uses it is rebuilt
for root, dirs, files in os.walk(dest):
    source = os.path.join(fresh, os.path.relpath(root, dest))
    for name in dirs + files:
        if not os.path.lexists(os.path.join(source, name)):
            remove(os.path.join(root, name))
PY
    rm -rf "$fresh"
  else
    mv "$fresh" "$dest"
  fi
}

# The toolchain file goes into the prefix, so that Qt's own toolchain file, which loads it, keeps
# working there.
mkdir -p "$STAGE/share/lunoka-windows"
cp "$TOOLCHAIN" "$STAGE/share/lunoka-windows/windows_toolchain.cmake"
cmake_common=(-G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$STAGE/share/lunoka-windows/windows_toolchain.cmake"
  -DLUNOKA_WINDOWS_PREFIX="$STAGE" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$STAGE")

# Each library: build_<lib> configures and builds in $W (its sources in $W/src), install_<lib>
# installs into $STAGE.

build_zlib() {
  unpack_source "$1" "$W/src"
  # Debian's tarball has no win32/ folder, whose resource the MinGW build compiles in.
  mkdir -p "$W/src/win32"
  cat >"$W/src/win32/zlib1.rc" <<'RC'
#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION 1,2,13,0
PRODUCTVERSION 1,2,13,0
FILETYPE VFT_DLL
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library\0"
      VALUE "FileVersion", "1.2.13\0"
      VALUE "OriginalFilename", "zlib1.dll\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0409, 1252
  END
END
RC
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DINSTALL_PKGCONFIG_DIR="$STAGE/lib/pkgconfig"
  # The libraries alone, not the test programs.
  cmake --build "$W/build" --parallel "$JOBS" --target zlib zlibstatic
}
install_zlib() { cmake --install "$W/build"; }

build_sqlite3() {
  unpack_source "$1" "$W/src"
  # The amalgamation sqlite3.c is generated on the host (it needs tclsh), then cross-compiled.
  mkdir -p "$W/host"
  (cd "$W/host" && "$W/src/configure" --disable-tcl && make -j"$JOBS" sqlite3.c)
  local defs=(-DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE -DSQLITE_LIKE_DOESNT_MATCH_BLOBS)
  x86_64-w64-mingw32-gcc-posix -O2 "${defs[@]}" -c "$W/host/sqlite3.c" -o "$W/host/sqlite3.o"
  x86_64-w64-mingw32-gcc-posix -shared "$W/host/sqlite3.o" -o "$W/host/sqlite3.dll" \
    -Wl,--out-implib,"$W/host/libsqlite3.dll.a"
  rm -f "$W/host/libsqlite3.a"
  x86_64-w64-mingw32-ar rcs "$W/host/libsqlite3.a" "$W/host/sqlite3.o"
}
install_sqlite3() {
  mkdir -p "$STAGE/bin" "$STAGE/lib" "$STAGE/include"
  cp "$W/host/sqlite3.dll" "$STAGE/bin/"
  cp "$W/host/libsqlite3.dll.a" "$W/host/libsqlite3.a" "$STAGE/lib/"
  cp "$W/host/sqlite3.h" "$W/src/src/sqlite3ext.h" "$STAGE/include/"
}

build_libzip() {
  unpack_source "$1" "$W/src"
  # zlib only; encryption through Windows' bcrypt.
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DBUILD_SHARED_LIBS=ON \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  cmake --build "$W/build" --parallel "$JOBS"
}
install_libzip() { cmake --install "$W/build"; }

build_pugixml() {
  unpack_source "$1" "$W/src"
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DBUILD_SHARED_LIBS=ON \
    -DPUGIXML_BUILD_SHARED_AND_STATIC_LIBS=ON -DPUGIXML_BUILD_TESTS=OFF
  cmake --build "$W/build" --parallel "$JOBS"
}
install_pugixml() { cmake --install "$W/build"; }

build_json() {
  unpack_source "$1" "$W/src"
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DJSON_BuildTests=OFF -DJSON_Install=ON
  cmake --build "$W/build" --parallel "$JOBS"
}
install_json() { cmake --install "$W/build"; }

# Qt: shared, the bundled zlib, PNG, JPEG, FreeType, HarfBuzz, PCRE2 and double-conversion; Test
# for the test programs; no SQL, XML, print, D-Bus, OpenGL or Vulkan (OpenGL off as configure's -no-opengl does: with
# FEATURE_opengl alone, dynamic OpenGL stays on and the windows plugin does not compile). tabletevent is off (Debian's tarball drops wintab,
# mingw-w64 has no wintab.h); direct2d stays on, as the windows platform plugin needs QtGui's
# DirectWrite font database.
qt_flags=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF
  -DFEATURE_testlib=ON -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_pkg_config=OFF
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_androiddeployqt=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_gif=ON -DFEATURE_jpeg=ON -DFEATURE_png=ON
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON
  # Qt's headers make gcc warn "redeclared without dllimport" about a thousand times.
  -DCMAKE_CXX_FLAGS=-Wno-attributes)

build_qtbase() {
  unpack_source "$1" "$W/src"
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" "${qt_flags[@]}"
  cmake --build "$W/build" --parallel "$JOBS"
}
install_qtbase() { cmake --install "$W/build"; }

build_qtimageformats() {
  unpack_source "$1" "$W/src"
  # WebP alone, from its bundled libwebp.
  sed -i -E '/add_subdirectory\((tga|wbmp|icns)\)/d' "$W/src/src/plugins/imageformats/CMakeLists.txt"
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" "${qt_flags[@]:0:2}" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_webp=ON -DFEATURE_system_webp=OFF \
    -DFEATURE_tiff=OFF -DFEATURE_jasper=OFF -DFEATURE_mng=OFF -DCMAKE_CXX_FLAGS=-Wno-attributes
  cmake --build "$W/build" --parallel "$JOBS"
}
install_qtimageformats() { cmake --install "$W/build"; }

build_qcoro() {
  unpack_source "$1" "$W/src"
  # Core alone. Its DLL exports all symbols: on Windows it leaves out nested classes
  # (QCoro::detail::QCoroTimer::WaitForTimeoutOperation), which co_await on a QTimer needs.
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" "${qt_flags[@]:0:2}" -DUSE_QT_VERSION=6 \
    -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DQCORO_BUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF \
    -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTNETWORK=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF \
    -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTTEST=OFF \
    -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--export-all-symbols -DCMAKE_CXX_FLAGS=-Wno-attributes
  cmake --build "$W/build" --parallel "$JOBS"
}
install_qcoro() { cmake --install "$W/build"; }

build_googletest() {
  unpack_source "$1" "$W/src"
  # Static GoogleTest and GoogleMock with their CMake package, for the test programs.
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON \
    -DINSTALL_GTEST=ON -Dgtest_build_tests=OFF -Dgmock_build_tests=OFF
  cmake --build "$W/build" --parallel "$JOBS"
}
install_googletest() { cmake --install "$W/build"; }

cpu_ticks() { awk '{ print $16 + $17 }' /proc/$$/stat; }
TICKS=$(getconf CLK_TCK)
summary=()

# Builds one library and installs it; the libraries it is built against are named after its
# source. Its build tree is kept: a tree built with the same recipe (its functions, the flags
# they use, the toolchain file, the recipes of those libraries) is installed again at once;
# after a change of the recipe it is configured again from a fresh cache and ninja rebuilds what
# the change touches.
declare -A RECIPES
library() {
  local lib=$1 spec=$2 name=${2%%=*} version=${2#*=}
  version=${version#*:}
  shift 2
  local recipe flags="" dep deps=""
  declare -f "build_$lib" | grep -q qt_flags && flags="${qt_flags[*]}"
  for dep in "$@"; do deps+=" ${RECIPES[$dep]}"; done
  recipe=$( (declare -f "build_$lib" "install_$lib" unpack_source; echo "${cmake_common[*]}" \
    "$flags" "$deps"; cat "$TOOLCHAIN") | sha256sum | cut -c1-12)
  RECIPES[$lib]=$recipe
  # The tree is named after the recipe it was first made with.
  W=$(ls -d "$WORK/$lib-$version-"* 2>/dev/null | head -n 1 || true)
  W=${W:-$WORK/$lib-$version-$recipe}
  local log="$LOGS/$lib.log" wall0 cpu0 rc how=built
  wall0=$(date +%s)
  cpu0=$(cpu_ticks)
  fetch_source "$spec"
  for old in "$WORK/$lib-"*; do
    [ "$old" = "$W" ] || rm -rf "$old"
  done
  if [ "$(cat "$W/.recipe" 2>/dev/null)" = "$recipe" ]; then
    how="kept, installed; $(cat "$W/.cost" 2>/dev/null || echo "built before")"
  elif [ -d "$W" ]; then
    how="rebuilt in its kept tree"
  fi
  set +e
  (
    set -e
    if [ "$(cat "$W/.recipe" 2>/dev/null)" != "$recipe" ]; then
      mkdir -p "$W"
      rm -f "$W/.recipe" "$W/build/CMakeCache.txt"
      "build_$lib" "$spec"
      echo "$recipe" >"$W/.recipe"
    fi
    "install_$lib"
  ) >"$log" 2>&1
  rc=$?
  set -e
  local wall=$(($(date +%s) - wall0)) cpu=$((($(cpu_ticks) - cpu0) / TICKS))
  [ "${how%%,*}" = kept ] || echo "built in $wall s, $cpu CPU-s" >"$W/.cost"
  if [ $rc -ne 0 ]; then
    echo "windows_deps: $lib $version FAILED after $wall s; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  local line="$lib $version: $wall s, $cpu CPU-s ($how)"
  summary+=("$line")
  say "$line"
}

# The small libraries first (minutes), then Qt and what needs it.
library zlib "${SOURCES[2]}"
library sqlite3 "${SOURCES[3]}"
library pugixml "${SOURCES[5]}"
library json "${SOURCES[6]}"
library libzip "${SOURCES[4]}" zlib
library googletest "${SOURCES[8]}"
library qtbase "${SOURCES[0]}"
library qtimageformats "${SOURCES[1]}" qtbase
library qcoro "${SOURCES[7]}" qtbase

# The check: a small program found, built and linked against the prefix and, where wine and
# Xvfb are installed, run under wine: each library used once, a window shown.
check_prefix() {
  local c="$ROOT/check" wine=/usr/lib/wine/wine64
  rm -rf "$c"
  PKG_CONFIG_LIBDIR="$STAGE/lib/pkgconfig:$STAGE/share/pkgconfig" PKG_CONFIG_SYSROOT_DIR="" \
    cmake -S "$(dirname "$SELF")/windows_deps_check" -B "$c/build" "${cmake_common[@]}"
  cmake --build "$c/build"
  if [ ! -x "$wine" ] || ! command -v xvfb-run >/dev/null; then
    echo "not run: no wine64 or xvfb-run"
    return 0
  fi
  local runtime
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  mkdir -p "$c/wine"
  # The DLLs from the prefix and the compiler's run time; Qt finds its plugins by QtCore's place.
  WINEPREFIX="$c/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    WINEPATH="Z:$STAGE/bin;Z:$runtime;Z:/usr/x86_64-w64-mingw32/lib" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c \
    '"$0" wineboot --init && "$0" "$1"; code=$?; "${0%/*}/wineserver" -k; exit $code' \
    "$wine" "$c/build/windows_deps_check.exe" 2>&1 | tr -d '\r' | tee "$c/run.log"
  local code=${PIPESTATUS[0]}
  WINEPREFIX="$c/wine" timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
  [ "$code" -eq 0 ] && ! grep -q FAILED "$c/run.log"
}
check_started=$(date +%s)
set +e
(
  set -e
  check_prefix
) >"$LOGS/check.log" 2>&1
rc=$?
set -e
if [ $rc -ne 0 ]; then
  echo "windows_deps: the check program FAILED against $PARTIAL; the end of $LOGS/check.log:" >&2
  tail -n 30 "$LOGS/check.log" >&2
  exit 1
fi
checks=$(grep -c '^windows_deps_check: ok' "$LOGS/check.log" || true)
if grep -q '^not run' "$LOGS/check.log"; then
  checks="linked, not run (no wine64 or xvfb-run)"
else
  checks="linked, $checks checks passed under wine"
fi
summary+=("check: $(($(date +%s) - check_started)) s, $checks")
say "${summary[-1]}"
rm -rf "$ROOT/check"

# The staging path in the installed text files (CMake packages, pkg-config files, Qt's scripts)
# becomes the prefix's own.
grep -rlIF "$STAGE" "$PARTIAL" | while read -r f; do
  sed -i "s|$STAGE|$PREFIX|g" "$f"
done
mkdir -p "$PARTIAL/share/lunoka-windows"
{
  echo "key $KEY"
  key_material
  printf '%s\n' "${summary[@]}"
} >"$PARTIAL/share/lunoka-windows/build.txt"
touch "$PARTIAL/.complete"
rm -f "$STAGE"
mv "$PARTIAL" "$PREFIX"
say "done in $(($(date +%s) - started)) s, $(du -sm "$PREFIX" | cut -f1) MB;" \
  "the kept build trees $(du -sm "$WORK" | cut -f1) MB ($WORK)"
echo "$PREFIX"
