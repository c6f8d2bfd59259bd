#!/usr/bin/env bash
# Installs the packages, builds the reader and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# shellcheck source=scripts/ccache_env.sh
source scripts/ccache_env.sh
BUILD_DIR="${BUILD_DIR:-build}"
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target lunoka_reader
exec "$BUILD_DIR/lunoka_reader" "$@"
