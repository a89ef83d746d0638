#!/usr/bin/env bash
# Builds the program and runs it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/prepara.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target grandbrume
exec build/bin/grandbrume "$@"
