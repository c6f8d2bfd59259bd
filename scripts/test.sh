#!/usr/bin/env bash
# Installs the packages, checks that the folders of src/ include each other one way only
# (scripts/check_layers.py) and that every C++ source is as clang-format 14 writes it
# (scripts/check_format.sh), builds everything with warnings as errors, runs every test through
# CTest, then starts the real program under Xvfb as a smoke test and drives it through a reader's steps (scripts/e2e.sh),
# builds the fuzz targets with clang (scripts/fuzz.sh --build-only: built, not run, so the fuzz
# build cannot rot), and last cross-builds the Windows host and runs its tests
# and the program under wine (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# shellcheck source=scripts/ccache_env.sh
source scripts/ccache_env.sh
python3 scripts/check_layers.py
python3 scripts/check_unity.py
bash scripts/check_format.sh
BUILD_DIR="${BUILD_DIR:-build}"
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
# Line tables only and no benchmarks keep the build short; `--target benchmarks` builds those.
cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUNOKA_DEBUG_INFO=lines -DLUNOKA_BENCH_IN_ALL=OFF -DLUNOKA_WERROR=ON
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# An entry is a whole suite (cmake/test_suites.cmake): the corpus suites take minutes on two
# loaded cores.
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
bash scripts/smoke.sh "$BUILD_DIR"
bash scripts/e2e.sh "$BUILD_DIR"
FUZZ_JOBS="$(nproc)" bash scripts/fuzz.sh --build-only
JOBS="$(nproc)" bash scripts/windows.sh
