#!/usr/bin/env bash
# Lays out the Windows program as a folder that runs as it is, and zips it:
#   lunoka_reader.exe, book_dump.exe, page_dump.exe, qt.conf
#   data/app.so (the program library) and data/assets/ (the pictures and fonts with their
#     licences; the program has them compiled in, the folder carries their licences)
#   the DLLs the programs and plugins load, found by walking their imports: Qt's, QCoro's,
#     SQLite's, libzip's, zlib's, pugixml's and the compiler's run time
#   platforms/ (windows; offscreen for the tools), imageformats/ (GIF, ICO, JPEG, WebP), styles/
# Every binary is stripped. Fails when an import is found nowhere but is not a system DLL's.
# Usage: scripts/windows_folder.sh HOST_BUILD APP_BUILD PREFIX OUT   (OUT.zip beside OUT)
set -euo pipefail
cd "$(dirname "$0")/.."
HOST="$1" APP="$2" PREFIX="$3" OUT="$4"
OBJDUMP=x86_64-w64-mingw32-objdump
STRIP=x86_64-w64-mingw32-strip
CXX_WIN=x86_64-w64-mingw32-g++-posix

rm -rf "$OUT" "$OUT.zip"
mkdir -p "$OUT/data" "$OUT/platforms" "$OUT/imageformats" "$OUT/styles"
cp "$HOST/lunoka_reader.exe" "$OUT/"
cp "$APP/tools/book_dump.exe" "$APP/tools/page_dump.exe" "$OUT/"
cp "$APP/data/app.so" "$OUT/data/"
cp -r assets "$OUT/data/assets"
rm -f "$OUT/data/assets/assets.qrc"
# The windows platform for the program, offscreen for the tools (they draw nothing on screen).
cp "$PREFIX/plugins/platforms/qwindows.dll" "$PREFIX/plugins/platforms/qoffscreen.dll" "$OUT/platforms/"
cp "$PREFIX/plugins/imageformats/"*.dll "$OUT/imageformats/"
cp "$PREFIX/plugins/styles/"*.dll "$OUT/styles/"
# Qt looks for its plugins beside the program, never in the build machine's prefix.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\n' >"$OUT/qt.conf"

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
declare -A seen=()
queue=("$OUT/lunoka_reader.exe" "$OUT/book_dump.exe" "$OUT/page_dump.exe" "$OUT/data/app.so"
  "$OUT"/platforms/*.dll "$OUT"/imageformats/*.dll "$OUT"/styles/*.dll)
while [ "${#queue[@]}" -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  while read -r dll; do
    key="${dll,,}"
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    if found=$(find_dll "$dll"); then
      cp "$found" "$OUT/$dll"
      queue+=("$OUT/$dll")
    elif ! system_dll "$dll"; then
      echo "windows: $(basename "$file") imports $dll, which is neither built nor Windows' own" >&2
      exit 1
    fi
  done < <("$OBJDUMP" -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

find "$OUT" -type f \( -name '*.exe' -o -name '*.dll' -o -name '*.so' \) -exec "$STRIP" --strip-unneeded {} +

# Nothing may name a folder of the build machine that it would look in: the prefix (Qt's own
# paths there are replaced by qt.conf), the checkout with its build folders, the host's Qt.
# (Qt's OpenSSL certificate folders and two of its source names in messages are no such paths.)
machine_paths="$PREFIX|$PWD/|/usr/lib/x86_64-linux-gnu|/usr/share/qt6|/usr/lib/qt6"
named=$(find "$OUT" -type f \( -name '*.exe' -o -name '*.dll' -o -name '*.so' -o -name '*.conf' \) \
  -exec grep -l -a -E "$machine_paths" {} + || true)
if [ -n "$named" ]; then
  for f in $named; do
    echo "windows: ${f#"$OUT"/} names a folder of the build machine:" >&2
    strings -a "$f" | grep -E "$machine_paths" | head -n 5 >&2
  done
  exit 1
fi

(cd "$(dirname "$OUT")" && zip -qr9 "$(basename "$OUT").zip" "$(basename "$OUT")")
echo "windows: the folder $OUT: $(du -sm "$OUT" | cut -f1) MB, $(find "$OUT" -type f | wc -l) files;" \
  "$(basename "$OUT").zip $(du -m "$OUT.zip" | cut -f1) MB"
