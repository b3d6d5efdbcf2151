#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds both programs and runs fieldrun on the sample data.
# Extra arguments are passed to fieldrun as its command line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDRUN_TESTS=OFF
cmake --build "$root/build/release" --target fieldrun fieldrun_DX10
exec "$root/build/release/bin/fieldrun" "$@"
