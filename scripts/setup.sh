#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the reader needs.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-pdf-dev qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  qt6-qpa-plugins
  libsqlite3-dev libzip-dev libpugixml-dev nlohmann-json3-dev qcoro-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  hyphen-ru
  qpdf zlib1g-dev
  dbus-daemon
  xvfb xauth x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
