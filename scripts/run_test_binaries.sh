#!/usr/bin/env bash
# Runs every test binary of a build folder whole, then whole and shuffled with a fixed seed (printed,
# so a failing order can be run again with --gtest_shuffle --gtest_random_seed=<seed>). CTest runs
# one test per process; this catches the tests that pass only alone or only in file order.
# Usage: scripts/run_test_binaries.sh <build folder> [seed]
set -euo pipefail
build="${1:?usage: $0 <build folder> [seed]}"
seed="${2:-${FIELDRUN_SHUFFLE_SEED:-20261219}}"
bin="$(cd "$build/bin" && pwd)"
failed=()
echo "test binaries of $build: whole, then shuffled with --gtest_random_seed=$seed"
for binary in "$bin"/*_tests; do
  [[ -x "$binary" ]] || continue
  name="$(basename "$binary")"
  # The tests find their data next to the binaries (bin/TestData), as under CTest.
  if ! (cd "$bin" && "./$name" --gtest_brief=1 > "$bin/$name.whole.log" 2>&1); then
    failed+=("$name (whole, see $bin/$name.whole.log)")
  fi
  if ! (cd "$bin" && "./$name" --gtest_brief=1 --gtest_shuffle --gtest_random_seed="$seed" \
          > "$bin/$name.shuffled.log" 2>&1); then
    failed+=("$name (shuffled, seed $seed, see $bin/$name.shuffled.log)")
  fi
done
if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "every test binary passed whole and shuffled (seed $seed)"
