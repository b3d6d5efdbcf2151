#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds fieldrun and starts it on the sample data at its main
# menu; it runs until the player quits. Extra arguments are passed to fieldrun as its command line.
# Only fieldrun and what it needs are built (the second program: cmake --build build/release
# --target fieldrun_DX10); the build shares the test command's compiler cache and links with lld.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
say() { echo "run: $*"; }
say "checking the Debian packages (installs what is missing)"
bash "$root/scripts/setup.sh"
# shellcheck source=scripts/ccache_env.sh
source "$root/scripts/ccache_env.sh"
if [ ! -f "$root/build/release/build.ninja" ]; then
  say "configuring build/release (optimised, without tests)"
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDRUN_TESTS=OFF >/dev/null
fi
say "building fieldrun on $(nproc) processors (the first build takes several minutes; ninja counts the steps)"
cmake --build "$root/build/release" --target fieldrun
say "starting build/release/bin/fieldrun; its log is build/release/bin/fieldrun.log"
exec "$root/build/release/bin/fieldrun" "$@"
