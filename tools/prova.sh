#!/usr/bin/env bash
# Builds everything and runs every test: the main build (unit, guest and
# death tests) and the clang build with libFuzzer and the sanitizers (the
# fuzz targets, then the parsers' unit tests under ASan and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/prepara.sh
nucleo=$(nproc)

cmake -S . -B build -G Ninja
cmake --build build -j "$nucleo"
ctest --test-dir build --output-on-failure -j "$nucleo"

cmake -S . -B build-fuzz -G Ninja -DAMIGA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j "$nucleo"
ctest --test-dir build-fuzz --output-on-failure -j "$nucleo" -L fuzz
ctest --test-dir build-fuzz --output-on-failure -j "$nucleo" -L sanitizer
