#!/usr/bin/env bash
# MuPDF for Windows: Debian's sources of MuPDF 1.21 and of the libraries it needs (FreeType,
# HarfBuzz, libjpeg-turbo, OpenJPEG, jbig2dec), cross-built with mingw-w64 as static libraries
# into ~/.cache/lunoka-windows/<key>, next to the Qt prefix of scripts/windows_deps.sh, whose zlib
# they use. MuPDF is built for PDF and SVG alone: no JavaScript, no HTML or EPUB (so no gumbo), no
# ICC colour management (as Debian's own build: MuPDF needs its lcms2 fork for it). Its built-in
# Base 14 fonts are the host's URW fonts (fonts-urw-base35), which Debian's tarball leaves out.
# MuPDF's XML code compiles in an HTML5 parser call that PDF and SVG never reach: it is built
# against the host's gumbo.h (libgumbo-dev) and linked with stubs of the three functions.
# The key is made of the source versions, the cross compiler, the Qt prefix's key and the hashes
# of this script, of windows_deps_common.sh (what it shares with windows_deps.sh) and of
# windows_toolchain.cmake. A build goes into <key>.partial, renamed when
# every library is in.
# Usage: scripts/windows_pdf_deps.sh          build the prefix, or find it; last line: its path
#        scripts/windows_pdf_deps.sh --path   print the prefix's path only, built or not
# JOBS=N sets the build's parallelism (default: nproc), LUNOKA_WINDOWS_CACHE the cache root.
set -euo pipefail

SELF="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
DEPS_NAME=windows_pdf_deps

SOURCES=(
  freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3
  libjpeg-turbo=1:2.1.5-2
  openjpeg2=2.5.0-2+deb12u3
  jbig2dec=0.19-3
  mupdf=1.21.1+ds2-1+deb12u1
)
HOST_PACKAGES=(g++-mingw-w64-x86-64-posix fonts-urw-base35 libgumbo-dev)
URW=/usr/share/fonts/type1/urw-base35
# shellcheck source=scripts/windows_deps_common.sh
source "$(dirname "$SELF")/windows_deps_common.sh"
QT_PREFIX=$("$SCRIPTS/windows_deps.sh" --path)
# The Qt prefix's key: MuPDF's libraries use its zlib.
key_extra() { basename "$QT_PREFIX"; }
deps_key mupdf1.21.1
deps_arguments "$@"
ready
deps_idle "$@"

[ -f "$QT_PREFIX/.complete" ] || die "no Qt prefix at $QT_PREFIX: run scripts/windows_deps.sh first"
deps_need_tools cmake ninja make python3 apt-get dpkg-source sha256sum flock \
  x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-ar
[ -f "$URW/NimbusSans-Regular.t1" ] || die "no URW fonts in $URW (package fonts-urw-base35)"

deps_lock lock-pdf

started=$(date +%s)
# Debian's sources of bookworm.
deps_apt_state "$ROOT/apt-pdf" bookworm
SRC="$ROOT/sources"
WORK="$ROOT/work-pdf"
LOGS="$ROOT/logs-pdf"
PARTIAL="$PREFIX.partial"
# Partial prefixes of other keys, left by failed runs; this key's goes on from its built libraries.
for old in "$ROOT"/mupdf*.partial; do
  [ "$old" = "$PARTIAL" ] || rm -rf "$old"
done
mkdir -p "$APT" "$SRC" "$WORK" "$LOGS" "$PARTIAL"
say "building into $PARTIAL with $JOBS jobs, logs in $LOGS"

# Downloads a source package through the private apt state; apt checks every file against the
# signed Sources index, and the files are checked again here.
fetch_source() {
  local spec=$1 name=${1%%=*} version=${1#*=}
  local dir="$SRC/$name-${version#*:}"
  [ -f "$dir/.verified" ] && return 0
  apt_update
  rm -rf "$dir"
  mkdir -p "$dir"
  local uris
  uris=$(cd "$dir" && apt-get "${apt_opts[@]}" --print-uris source "$spec" 2>&1) ||
    die "cannot fetch $name $version: $(echo "$uris" | grep '^E:' | head -n 1)"
  (cd "$dir" && apt-get "${apt_opts[@]}" --download-only source "$spec") >"$LOGS/fetch-$name.log" 2>&1 ||
    die "cannot fetch $name $version: $(grep -E '^(E|W):' "$LOGS/fetch-$name.log" | head -n 2)"
  local url file size sum tool
  while read -r url file size sum; do
    [ -f "$dir/$file" ] || die "$file of $name $version did not download"
    case "${sum%%:*}" in
    SHA256) tool=sha256sum ;;
    SHA512) tool=sha512sum ;;
    *) die "$file of $name: no SHA256 or SHA512 sum in the Sources index" ;;
    esac
    [ "$($tool <"$dir/$file" | cut -d' ' -f1)" = "${sum#*:}" ] ||
      die "$file of $name $version does not match its sum in the Sources index"
  done < <(echo "$uris" | sed -n "s/^'\([^']*\)' /\1 /p")
  touch "$dir/.verified"
}

unpack_source() {
  local spec=$1 dest=$2 name=${1%%=*} version=${1#*=}
  local dir="$SRC/$name-${version#*:}"
  rm -rf "$dest"
  dpkg-source -x "$(ls "$dir"/*.dsc | head -n 1)" "$dest"
}

# A toolchain of its own: the project's, with this prefix searched after the Qt prefix.
mkdir -p "$PARTIAL/share/lunoka-windows"
cat >"$PARTIAL/share/lunoka-windows/pdf_toolchain.cmake" <<EOF
include("$TOOLCHAIN")
list(APPEND CMAKE_FIND_ROOT_PATH "$PARTIAL")
EOF
cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$PARTIAL/share/lunoka-windows/pdf_toolchain.cmake"
  -DLUNOKA_WINDOWS_PREFIX="$QT_PREFIX" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PARTIAL"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

build_freetype() {
  unpack_source "$1" "$W/src"
  # The Qt prefix's zlib (FreeType's own copy would clash with it in one program); no PNG,
  # bzip2, Brotli or HarfBuzz (only TrueType hinting uses it).
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$W/build" --parallel "$JOBS"
  cmake --install "$W/build"
}

build_harfbuzz() {
  unpack_source "$1" "$W/src"
  # With FreeType (MuPDF uses hb-ft), without GLib, ICU, Graphite or Uniscribe.
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_HAVE_UNISCRIBE=OFF -DHB_HAVE_DIRECTWRITE=OFF \
    -DHB_HAVE_GDI=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_HAVE_INTROSPECTION=OFF -DCMAKE_CXX_FLAGS=-Wno-attributes
  cmake --build "$W/build" --parallel "$JOBS"
  cmake --install "$W/build"
}

build_libjpeg() {
  unpack_source "$1" "$W/src"
  # No SIMD: it needs NASM, and the reader's PDFs are mostly text.
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF
  cmake --build "$W/build" --parallel "$JOBS" --target jpeg-static
  mkdir -p "$PARTIAL/lib" "$PARTIAL/include"
  cp "$W/build/libjpeg.a" "$PARTIAL/lib/"
  cp "$W/src/jpeglib.h" "$W/src/jmorecfg.h" "$W/src/jerror.h" "$W/build/jconfig.h" "$PARTIAL/include/"
}

build_openjpeg() {
  unpack_source "$1" "$W/src"
  cmake -S "$W/src" -B "$W/build" "${cmake_common[@]}" -DBUILD_CODEC=OFF -DBUILD_TESTING=OFF \
    -DBUILD_JPIP=OFF -DBUILD_DOC=OFF -DBUILD_STATIC_LIBS=ON
  cmake --build "$W/build" --parallel "$JOBS"
  cmake --install "$W/build"
}

build_jbig2dec() {
  unpack_source "$1" "$W/src"
  # Its few C files, compiled directly: its autotools build does not cross-build from the tarball.
  # jbig2.h defines `inline` away where it is no macro, which turns the C library's inline
  # functions into definitions in every object; naming the macro keeps them inline.
  mkdir -p "$W/build" "$PARTIAL/lib" "$PARTIAL/include"
  local f objs=()
  for f in "$W/src"/jbig2*.c; do
    # The command-line tool and its PNG output are left out.
    case "$(basename "$f")" in jbig2dec.c | jbig2_image_png.c) continue ;; esac
    x86_64-w64-mingw32-gcc-posix -O2 -DHAVE_STRING_H -DHAVE_STDINT_H -Dinline=inline -I"$W/src" -c "$f" \
      -o "$W/build/$(basename "${f%.c}").o"
    objs+=("$W/build/$(basename "${f%.c}").o")
  done
  rm -f "$PARTIAL/lib/libjbig2dec.a"
  x86_64-w64-mingw32-ar rcs "$PARTIAL/lib/libjbig2dec.a" "${objs[@]}"
  cp "$W/src/jbig2.h" "$PARTIAL/include/"
}

build_mupdf() {
  unpack_source "$1" "$W/src"
  cd "$W/src"
  # The Base 14 fonts under the names MuPDF embeds them by; FreeType reads the Type 1 files.
  local f
  for f in "$URW"/*.t1; do
    case "$(basename "$f" .t1)" in
    D050000L) cp "$f" resources/fonts/urw/Dingbats.cff ;;
    *) cp "$f" "resources/fonts/urw/$(basename "$f" .t1).cff" ;;
    esac
  done
  mkdir -p source/pdf/cmaps
  sh scripts/runcmapdump.sh >/dev/null
  mkdir -p "$W/gumbo"
  cp /usr/include/gumbo.h /usr/include/tag_enum.h "$W/gumbo/"
  cat >"$W/gumbo/gumbo_stub.c" <<'STUB'
#include <gumbo.h>
/* HTML5 parsing: not built (MuPDF's HTML and EPUB documents are off). */
GumboOutput* gumbo_parse_with_options(const GumboOptions* options, const char* buffer,
                                      size_t length) {
  (void)options, (void)buffer, (void)length;
  return 0;
}
void gumbo_destroy_output(const GumboOptions* options, GumboOutput* output) {
  (void)options, (void)output;
}
const char* gumbo_normalized_tagname(GumboTag tag) {
  (void)tag;
  return "";
}
STUB
  x86_64-w64-mingw32-gcc-posix -O2 -I"$W/gumbo" -c "$W/gumbo/gumbo_stub.c" -o "$W/gumbo/gumbo_stub.o"
  # PDF and SVG only; the CJK, Noto and SIL fonts are not in Debian's tarball.
  local defs="-O2 -DFZ_ENABLE_ICC=0 -DFZ_ENABLE_JS=0 -DFZ_ENABLE_HTML=0 -DFZ_ENABLE_EPUB=0 \
-DFZ_ENABLE_XPS=0 -DFZ_ENABLE_CBZ=0 -DFZ_ENABLE_IMG=0 -DFZ_ENABLE_FB2=0 -DFZ_ENABLE_MOBI=0 \
-DFZ_ENABLE_OFFICE=0 -DFZ_ENABLE_DOCX_OUTPUT=0 -DFZ_ENABLE_ODT_OUTPUT=0 -DFZ_ENABLE_OCR_OUTPUT=0 \
-DTOFU -DTOFU_CJK -DTOFU_SIL -DTOFU_NOTO -DOPJ_STATIC -I$PARTIAL/include -I$QT_PREFIX/include"
  local flags=(OS=mingw64-cross build=release verbose=yes
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix LD=x86_64-w64-mingw32-gcc-posix
    AR=x86_64-w64-mingw32-ar HAVE_X11=no HAVE_GLUT=no HAVE_CURL=no HAVE_LIBCRYPTO=no HAVE_OBJCOPY=no
    USE_SYSTEM_LIBS=yes USE_SYSTEM_MUJS=yes USE_SYSTEM_LCMS2=yes USE_TESSERACT=no
    XCFLAGS="$defs"
    SYS_FREETYPE_CFLAGS="-I$PARTIAL/include/freetype2" SYS_HARFBUZZ_CFLAGS="-I$PARTIAL/include/harfbuzz"
    SYS_OPENJPEG_CFLAGS="-I$PARTIAL/include/openjpeg-2.5" SYS_LIBJPEG_CFLAGS= SYS_ZLIB_CFLAGS=
    SYS_JBIG2DEC_CFLAGS="-Dinline=inline" SYS_GUMBO_CFLAGS="-I$W/gumbo" SYS_MUJS_CFLAGS= SYS_LCMS2_CFLAGS=)
  make "${flags[@]}" generate
  make -j"$JOBS" "${flags[@]}" libs
  mkdir -p "$PARTIAL/lib" "$PARTIAL/include"
  cp build/mingw64-cross/release/libmupdf.a "$PARTIAL/lib/"
  x86_64-w64-mingw32-ar rs "$PARTIAL/lib/libmupdf.a" "$W/gumbo/gumbo_stub.o"
  if [ -f build/mingw64-cross/release/libmupdf-third.a ]; then
    cp build/mingw64-cross/release/libmupdf-third.a "$PARTIAL/lib/"
  fi
  cp -r include/mupdf "$PARTIAL/include/"
  cd - >/dev/null
}

cpu_ticks() { awk '{ print $16 + $17 }' /proc/$$/stat; }
TICKS=$(getconf CLK_TCK)
summary=()

# Builds one library into the partial prefix; a line with its time.
library() {
  local lib=$1 spec=$2 name=${2%%=*} version=${2#*=}
  version=${version#*:}
  W="$WORK/$lib"
  local log="$LOGS/$lib.log" wall0 cpu0 rc
  wall0=$(date +%s)
  cpu0=$(cpu_ticks)
  local recipe stamp="$PARTIAL/share/lunoka-windows/built-$lib"
  recipe=$(declare -f "build_$lib" unpack_source | sha256sum | cut -c1-12)
  if [ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ]; then
    summary+=("$lib $version: built before")
    say "${summary[-1]}"
    return 0
  fi
  fetch_source "$spec"
  set +e
  (
    set -e
    rm -rf "$W"
    mkdir -p "$W"
    "build_$lib" "$spec"
  ) >"$log" 2>&1
  rc=$?
  set -e
  local wall=$(($(date +%s) - wall0)) cpu=$((($(cpu_ticks) - cpu0) / TICKS))
  if [ $rc -ne 0 ]; then
    echo "windows_pdf_deps: $lib $version FAILED after $wall s; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  echo "$recipe" >"$stamp"
  local line="$lib $version: $wall s, $cpu CPU-s"
  summary+=("$line")
  say "$line"
}

# The URW fonts come from the host's package: its source package, as the others', for the
# licences and sources that the Windows folder ships.
fetch_source "fonts-urw-base35=$(dpkg-query -W -f '${source:Version}' fonts-urw-base35)"
library freetype "${SOURCES[0]}"
library harfbuzz "${SOURCES[1]}"
library libjpeg "${SOURCES[2]}"
library openjpeg "${SOURCES[3]}"
library jbig2dec "${SOURCES[4]}"
library mupdf "${SOURCES[5]}"

# The installed text files name the partial prefix; they name the final one after the rename.
grep -rlIF "$PARTIAL" "$PARTIAL" | while read -r f; do
  sed -i "s|$PARTIAL|$PREFIX|g" "$f"
done
{
  echo "key $KEY"
  key_material
  printf '%s\n' "${summary[@]}"
} >"$PARTIAL/share/lunoka-windows/build-pdf.txt"
rm -f "$PARTIAL"/share/lunoka-windows/built-*
touch "$PARTIAL/.complete"
mv "$PARTIAL" "$PREFIX"
rm -rf "$WORK"
say "done in $(($(date +%s) - started)) s, $(du -sm "$PREFIX" | cut -f1) MB"
echo "$PREFIX"
