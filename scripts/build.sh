#!/usr/bin/env bash
# Builds build/clogstat (and the tests) with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOGSTAT_WERROR=ON >/dev/null
ninja -C build
