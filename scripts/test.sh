#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then builds the tests optimised, as the programs
# are built, and runs them again: some faults (reused addresses, timing) show only there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
jobs="$(nproc)"

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFIELDRUN_SANITIZE=ON -DFIELDRUN_WERROR=ON
cmake --build "$root/build/test"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs" --timeout 300

cmake -S "$root" -B "$root/build/test-release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDRUN_WERROR=ON
cmake --build "$root/build/test-release"
ctest --test-dir "$root/build/test-release" --output-on-failure -j "$jobs" --timeout 300
