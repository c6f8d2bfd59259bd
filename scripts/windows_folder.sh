#!/usr/bin/env bash
# Lays out the Windows program as a folder that runs as it is, and zips it:
#   lunoka_reader.exe, qt.conf, data/app.so (the program library; its assets are compiled in)
#   the DLLs the program and its plugins load, found by walking their imports: Qt's, QCoro's,
#     SQLite's, libzip's, zlib's, pugixml's and the compiler's run time
#   platforms/ (windows), imageformats/ (GIF, ICO, JPEG, WebP)
#   LICENSES/ and NOTICE.txt: every licence text the libraries in the folder require, taken from
#     the Debian source packages they were built from (scripts/windows_licences.py)
# and the developer tools, which are not the user's, as a folder of their own beside it, TOOLS:
#   book_dump.exe, page_dump.exe, the offscreen platform they draw on and the DLLs they load.
# Every binary is stripped. Fails when an import is found nowhere but is not a system DLL's, and
# when a binary names a folder of the build machine.
# Usage: scripts/windows_folder.sh HOST_BUILD APP_BUILD PREFIX PDF_PREFIX OUT TOOLS
#   (OUT.zip beside OUT; PDF_PREFIX empty for a build without a PDF library)
set -euo pipefail
cd "$(dirname "$0")/.."
HOST="$1" APP="$2" PREFIX="$3" PDF_PREFIX="$4" OUT="$5" TOOLS="$6"
OBJDUMP=x86_64-w64-mingw32-objdump
STRIP=x86_64-w64-mingw32-strip
CXX_WIN=x86_64-w64-mingw32-g++-posix
CACHE="$(dirname "$PREFIX")"

rm -rf "$OUT" "$OUT.zip" "$TOOLS"
mkdir -p "$OUT/data" "$OUT/platforms" "$OUT/imageformats" "$TOOLS/platforms" "$TOOLS/imageformats"
cp "$HOST/lunoka_reader.exe" "$OUT/"
cp "$APP/data/app.so" "$OUT/data/"
cp "$PREFIX/plugins/platforms/qwindows.dll" "$OUT/platforms/"
cp "$PREFIX/plugins/imageformats/"*.dll "$OUT/imageformats/"
# The tools draw nothing on screen: the offscreen platform; pictures they lay out need the
# image plugins.
cp "$APP/tools/book_dump.exe" "$APP/tools/page_dump.exe" "$TOOLS/"
cp "$PREFIX/plugins/platforms/qoffscreen.dll" "$TOOLS/platforms/"
cp "$PREFIX/plugins/imageformats/"*.dll "$TOOLS/imageformats/"
# Qt looks for its plugins beside the program, never in the build machine's prefix.
for dir in "$OUT" "$TOOLS"; do
  printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\n' >"$dir/qt.conf"
done

# Where an imported DLL may come from: the prefix, then the compiler's run time.
runtime_dirs=("$PREFIX/bin")
for f in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  runtime_dirs+=("$(dirname "$("$CXX_WIN" -print-file-name="$f")")")
done
find_dll() {
  local d
  for d in "${runtime_dirs[@]}"; do
    [ -f "$d/$1" ] && { echo "$d/$1"; return 0; }
  done
  return 1
}
# Windows' own DLLs (found in no folder above): the system has them.
system_dll() {
  case "${1,,}" in
    api-ms-win-* | advapi32.dll | authz.dll | bcrypt.dll | comdlg32.dll | d2d1.dll | d3d11.dll | \
      d3d9.dll | dwmapi.dll | dwrite.dll | dxgi.dll | gdi32.dll | imm32.dll | iphlpapi.dll | \
      kernel32.dll | mpr.dll | msvcrt.dll | netapi32.dll | ole32.dll | oleaut32.dll | \
      setupapi.dll | shell32.dll | shlwapi.dll | user32.dll | userenv.dll | uxtheme.dll | \
      version.dll | winmm.dll | ws2_32.dll | wtsapi32.dll | crypt32.dll | secur32.dll | \
      dnsapi.dll | ncrypt.dll | winspool.drv | comctl32.dll | gdiplus.dll | powrprof.dll | \
      wininet.dll | winhttp.dll | urlmon.dll | rpcrt4.dll | shcore.dll | ntdll.dll) return 0 ;;
  esac
  return 1
}
# Copies into DIR every DLL that the files given import, and those that these import.
copy_imports() {
  local dir=$1 file dll key found
  shift
  local queue=("$@")
  declare -A seen=()
  while [ "${#queue[@]}" -gt 0 ]; do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    while read -r dll; do
      key="${dll,,}"
      [ -n "${seen[$key]:-}" ] && continue
      seen[$key]=1
      if found=$(find_dll "$dll"); then
        cp "$found" "$dir/$dll"
        queue+=("$dir/$dll")
      elif ! system_dll "$dll"; then
        echo "windows: $(basename "$file") imports $dll, which is neither built nor Windows' own" >&2
        exit 1
      fi
    done < <("$OBJDUMP" -p "$file" | sed -n 's/^\s*DLL Name: //p')
  done
}
copy_imports "$OUT" "$OUT/lunoka_reader.exe" "$OUT/data/app.so" "$OUT"/platforms/*.dll \
  "$OUT"/imageformats/*.dll
copy_imports "$TOOLS" "$TOOLS"/*.exe "$TOOLS"/platforms/*.dll "$TOOLS"/imageformats/*.dll

find "$OUT" "$TOOLS" -type f \( -name '*.exe' -o -name '*.dll' -o -name '*.so' \) \
  -exec "$STRIP" --strip-unneeded {} +

# The licences, from the source packages the prefixes' records name.
records=("$PREFIX/share/lunoka-windows/build.txt")
pdf_option=()
if [ -n "$PDF_PREFIX" ]; then
  records+=("$PDF_PREFIX/share/lunoka-windows/build-pdf.txt")
else
  pdf_option=(--no-pdf)
fi
python3 scripts/windows_licences.py "${pdf_option[@]}" "$OUT" "$CACHE/sources" "$PWD" \
  "${records[@]}" >"$OUT.sources"

# Nothing may name a folder of the build machine that it would look in: the prefixes (Qt's own
# paths there are replaced by qt.conf), the checkout with its build folders, the host's Qt.
# (Qt's OpenSSL certificate folders and two of its source names in messages are no such paths.)
machine_paths="$PREFIX|$PWD/|/usr/lib/x86_64-linux-gnu|/usr/share/qt6|/usr/lib/qt6"
[ -z "$PDF_PREFIX" ] || machine_paths+="|$PDF_PREFIX"
# (A prefix may be a link to another's folder.)
for p in "$PREFIX" $PDF_PREFIX; do
  [ "$(cd "$p" && pwd -P)" = "$p" ] || machine_paths+="|$(cd "$p" && pwd -P)"
done
named=$(find "$OUT" "$TOOLS" -type f \( -name '*.exe' -o -name '*.dll' -o -name '*.so' -o -name '*.conf' \) \
  -exec grep -l -a -E "$machine_paths" {} + || true)
if [ -n "$named" ]; then
  for f in $named; do
    echo "windows: $f names a folder of the build machine:" >&2
    strings -a "$f" | grep -E "$machine_paths" | head -n 5 >&2
  done
  exit 1
fi
# The libraries' work folders, where their sources were compiled: harmless (assert texts of Qt
# and jbig2dec carry their source names), but no more of them than these, by file.
work_paths="$CACHE/(work|work-pdf|staging)/"
declare -A allowed=([Qt6Widgets.dll]=2 [app.so]=1 [book_dump.exe]=1 [page_dump.exe]=1)
while read -r f; do
  n=$(strings -a "$f" | grep -c -E "$work_paths" || true)
  if [ "$n" -gt "${allowed[$(basename "$f")]:-0}" ]; then
    echo "windows: $f names the libraries' work folders $n times:" >&2
    strings -a "$f" | grep -E "$work_paths" | head -n 5 >&2
    exit 1
  fi
done < <(find "$OUT" "$TOOLS" -type f \( -name '*.exe' -o -name '*.dll' -o -name '*.so' \))

(cd "$(dirname "$OUT")" && zip -qr9 "$(basename "$OUT").zip" "$(basename "$OUT")")
echo "windows: the folder $OUT: $(du -sm "$OUT" | cut -f1) MB, $(find "$OUT" -type f | wc -l) files;" \
  "$(basename "$OUT").zip $(du -m "$OUT.zip" | cut -f1) MB; the tools in $TOOLS:" \
  "$(du -sm "$TOOLS" | cut -f1) MB"
