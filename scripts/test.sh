#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then builds the tests optimised, as the programs
# are built, and runs them again: some faults (reused addresses, timing) show only there. Beside
# those runs, the battle benchmark built by g++ and by clang must compute the same checksum rounds.
# The optimised build and the determinism check run as background phases (scripts/phases.sh), in
# the processors the test runs leave idle.
#
# Every phase prints its wall time as it ends ("=== phase <name>: ok in 3m07s") and a table of all
# phases closes the run, also when a phase fails, so that a slow phase shows in every CI log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/ccache_env.sh
source "$root/scripts/ccache_env.sh"
# shellcheck source=scripts/phases.sh
source "$root/scripts/phases.sh"
jobs="$(nproc)"

phase setup bash "$root/scripts/setup.sh"

# Both builds together take about 22 GB (cmake/BuildSize.cmake: the sanitizer build 18 GB, the
# optimised one with its benchmark programs 3 GB); a full disk would otherwise show only as failed
# links or tests that cannot copy their game folder.
free_kb="$(df -Pk "$root" | awk 'NR == 2 { print $4 }')"
if [[ "$free_kb" =~ ^[0-9]+$ ]] && ((free_kb < 22 * 1024 * 1024)); then
  echo "warning: $((free_kb / 1024 / 1024)) GB free under $root; the test run needs about 22 GB" >&2
fi

phase "configure test" cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DFIELDRUN_SANITIZE=ON -DFIELDRUN_WERROR=ON
phase "build test" cmake --build "$root/build/test"
# The leak checker does not follow __tls_get_addr (it recorded a bogus block of the graphics
# driver's dynamic thread-local storage now and then on a loaded machine, and its tracer crashed
# scanning it); those blocks are heap blocks the thread's own storage points to, so they are still
# scanned as reachable memory. The test main sets the same for binaries run by hand.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The optimised build goes on in the background while the sanitizer build's tests run (at a lower
# priority and with half the jobs: the tests come first, and the sanitizer programs they start
# take up to a gigabyte each); it takes the processors the tests leave idle.
# The determinism check below builds its g++ side, sample_battle_bench (a target of the test
# builds built on demand only), in this folder, from the objects built here.
# Its debug information is line tables only (cmake/BuildSize.cmake): the same code, a third of the
# disk.
phase "configure test-release" cmake -S "$root" -B "$root/build/test-release" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDRUN_WERROR=ON -DFIELDRUN_LINE_TABLES_ONLY=ON
# Its benchmarks are built too (not run): a program that no longer compiles is a failure here.
phase_background "build test-release" bash -c 'cmake --build "$1" -j "$2" && cmake --build "$1" --target benchmarks -j "$2"' \
  _ "$root/build/test-release" "$(((jobs + 1) / 2))"

phase "ctest test" ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs" --timeout 300
# Every test binary whole and shuffled, not only one test per process.
phase "whole+shuffled test" bash "$root/scripts/run_test_binaries.sh" "$root/build/test"

phase_join "build test-release"
# g++ and clang, both optimised, must compute the same battles: 60 game seconds of the sample's
# large battle, the sample mission to its outcome, and the mission saved at 33 s, loaded and run
# on, the checksum rounds compared (scripts/determinism.sh runs the full comparison). It runs
# beside the optimised tests: its g++ side builds only the benchmark in build/test-release, its
# clang side in a folder of its own, and its battles run headless.
phase_background "determinism" bash "$root/scripts/determinism.sh" 60 --quick
phase "ctest test-release" ctest --test-dir "$root/build/test-release" --output-on-failure -j "$jobs" \
  --timeout 300
phase "whole+shuffled test-release" bash "$root/scripts/run_test_binaries.sh" "$root/build/test-release"
phase_join "determinism"
