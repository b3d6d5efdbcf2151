#!/usr/bin/env bash
# Runs every test binary of a build folder whole, and whole and shuffled with a fixed seed (printed,
# so a failing order can be run again with --gtest_shuffle --gtest_random_seed=<seed>). CTest runs
# one test per process; this catches the tests that pass only alone or only in file order.
# The binaries run side by side, at most <jobs> at once (default: the processor count; CTest runs the
# same tests side by side as well); each binary's two times are printed in name order at the end.
# Usage: scripts/run_test_binaries.sh <build folder> [seed] [jobs]
set -euo pipefail
build="${1:?usage: $0 <build folder> [seed] [jobs]}"
seed="${2:-${FIELDRUN_SHUFFLE_SEED:-20261219}}"
jobs="${3:-$(nproc)}"
bin="$(cd "$build/bin" && pwd)"
echo "test binaries of $build: whole, then shuffled with --gtest_random_seed=$seed ($jobs at once)"

# run_one <name> <whole|shuffled>: one run; its status and seconds land in <name>.<run>.result.
run_one() {
  local name="$1" run="$2" started=$SECONDS status=0
  local args=(--gtest_brief=1)
  [[ "$run" == shuffled ]] && args+=(--gtest_shuffle --gtest_random_seed="$seed")
  # The tests find their data next to the binaries (bin/TestData), as under CTest.
  (cd "$bin" && "./$name" "${args[@]}" > "$bin/$name.$run.log" 2>&1) || status=$?
  echo "$status $((SECONDS - started))" > "$bin/$name.$run.result"
}

names=()
for binary in "$bin"/*_tests; do
  [[ -x "$binary" ]] || continue
  names+=("$(basename "$binary")")
done
# start <command...>: runs it in the background once fewer than <jobs> runs are going.
running=0
start() {
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  "$@" &
  running=$((running + 1))
}
# The program tests (program_*_tests) run the real program, each test in a game folder of its own
# made by mkdtemp, for a minute or more a binary: they start first, and their two runs go side by
# side. Any other binary's two runs go one after the other: a test may use a fixed file or name of
# its own (its log beside the binary, a registry file, a named event), which two copies of the
# same test at once would share.
for name in "${names[@]}"; do
  rm -f "$bin/$name.whole.result" "$bin/$name.shuffled.result"
  [[ "$name" == program_* ]] || continue
  start run_one "$name" whole
  start run_one "$name" shuffled
done
both() { run_one "$1" whole; run_one "$1" shuffled; }
for name in "${names[@]}"; do
  [[ "$name" == program_* ]] && continue
  start both "$name"
done
wait

failed=()
failed_logs=()
for name in "${names[@]}"; do
  line="  $name:"
  for run in whole shuffled; do
    read -r status seconds < "$bin/$name.$run.result" || { status=missing; seconds=0; }
    line+=" $run ${seconds} s"
    if [[ "$status" != 0 ]]; then
      if [[ "$run" == whole ]]; then
        failed+=("$name (whole, see $bin/$name.whole.log)")
      else
        failed+=("$name (shuffled, seed $seed, see $bin/$name.shuffled.log)")
      fi
      failed_logs+=("$bin/$name.$run.log")
      line+=" (FAILED)"
    fi
  done
  echo "$line"
done
if ((${#failed[@]})); then
  # A clean machine's run keeps no build folder to look into afterwards: the failing test's name and
  # its last lines go to the output itself.
  for log in "${failed_logs[@]}"; do
    echo "--- the last lines of $log"
    tail -n 60 "$log"
  done
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "every test binary passed whole and shuffled (seed $seed)"
