#!/usr/bin/env bash
# Sets everything up, builds the program and runs it: scripts/run.sh [file]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target quorvane -j"$(nproc)"
exec ./build/quorvane "$@"
