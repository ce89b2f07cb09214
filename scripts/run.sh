#!/usr/bin/env bash
# Builds the game in release mode and starts it; extra arguments go to the game (e.g. --size 1280x720).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/app/quorrin "$@"
