#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the reader needs.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-pdf-dev qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  # lrelease, which compiles the translation files of the messages.
  qt6-l10n-tools
  qt6-qpa-plugins
  libsqlite3-dev libzip-dev libpugixml-dev nlohmann-json3-dev qcoro-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  fonts-dejavu-core fonts-wqy-microhei
  # Free families with the metrics of the offered reading fonts (Calibri, Cambria, Times New
  # Roman, Arial, Palatino Linotype), so those choices show their own faces.
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-liberation2 fonts-urw-base35
  hyphen-ru
  qpdf zlib1g-dev mupdf-tools
  dbus-daemon
  xvfb xauth x11-utils
  openbox xdotool sqlite3 python3 libx11-6 libxtst6
  # A compiler cache for repeated builds, and the load for scripts/busy_tests.sh.
  ccache stress-ng
  # MuPDF, the Windows build's PDF and SVG library: its tests run beside QtPdf here, and its
  # Windows build takes the HTML parser's header from the host.
  libmupdf-dev libgumbo-dev libmujs-dev libjbig2dec0-dev libopenjp2-7-dev libharfbuzz-dev
  libfreetype-dev libjpeg-dev
)
# The Windows host's cross build and its runs under wine (scripts/windows.sh); a machine where
# they cannot be installed skips that part with a line that says so.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${PACKAGES[@]}"; do installed "$p" || missing+=("$p"); done
missing_windows=()
for p in "${WINDOWS_PACKAGES[@]}"; do installed "$p" || missing_windows+=("$p"); done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_windows[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
[ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
if [ ${#missing_windows[@]} -gt 0 ]; then
  $SUDO apt-get install -y --no-install-recommends "${missing_windows[@]}" ||
    echo "setup: the Windows cross build's packages could not be installed; scripts/windows.sh will skip"
fi
