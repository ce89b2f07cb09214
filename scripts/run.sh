#!/usr/bin/env bash
# Builds only the game (and its Assets tree) in release mode and starts it; extra arguments go to the game (e.g. --size 1280x720).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target quorrin
exec ./build/release/app/quorrin "$@"
