#!/usr/bin/env bash
# Runs every fuzz target of Fuzz/ for a given number of seconds, several at once, then prints a
# table: target, executions, crashes, timeouts. Too slow for the tests: run it by hand.
#
#   bash scripts/fuzz.sh [seconds per target (60)] [targets at once (8)] [target names ...]
#
# Builds build/fuzz with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer; only the
# named targets when names are given), writes the generated seeds, then fuzzes each target
# starting from its seeds. A target's corpus grows in build/fuzz/corpus/<target> from run to run;
# what it finds goes to build/fuzz/findings/<target>/ (crash-*, leak-*, oom-*, timeout-*: give the
# file to the target to replay it) and its output to build/fuzz/logs/<target>.log. A crash does
# not end a target's run (libFuzzer's fork mode). Replay a finding from the repository root with
# its absolute path (a target may change its working folder):
# build/fuzz/bin/<target>_fuzz "$PWD/build/fuzz/findings/<target>/<file>".
# The build honours CMAKE_BUILD_PARALLEL_LEVEL (jobs at once; default: all cores). A target's
# own libFuzzer options (say -max_len) come from the OPTIONS of its line in Fuzz/CMakeLists.txt.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
parallel="${2:-8}"
shift $(( $# < 2 ? $# : 2 ))
wanted=("$@")
build="$root/build/fuzz"

# libFuzzer comes with clang's runtime libraries.
bash "$root/scripts/setup.sh" clang libclang-rt-14-dev

# The shared compiler cache settings of the test command: clones and worktrees share entries.
# shellcheck source=scripts/ccache_env.sh
source "$root/scripts/ccache_env.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFIELDRUN_FUZZ=ON -DFIELDRUN_TESTS=OFF >/dev/null

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/logs"

# One line per target in targets.txt: name|seed folders and files (",")|dictionary|options (" ").
run_target() {
  local name="$1" seeds="$2" dictionary="$3" options="$4"
  local corpus="$build/corpus/$name" findings="$build/findings/$name/"
  mkdir -p "$corpus" "$findings"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -fork=1 -ignore_crashes=1
              -ignore_timeouts=1 -ignore_ooms=1 -print_final_stats=1 -artifact_prefix="$findings")
  if [ -n "$dictionary" ]; then args+=(-dict="$dictionary"); fi
  if [ -n "$options" ]; then
    local extra
    read -r -a extra <<<"$options"
    args+=("${extra[@]}")
  fi
  local folders=("$corpus")
  # A seed path names a folder or one file. libFuzzer takes folders only (given files alone it
  # runs them once and stops), so the listed files are copied into a folder of their own.
  local files="$build/seed_files/$name" copied=0
  rm -rf "$files"
  IFS=',' read -r -a listed <<<"$seeds"
  for path in "${listed[@]}"; do
    if [ -d "$path" ]; then
      folders+=("$path")
    elif [ -f "$path" ]; then
      # Numbered: files of one name from two folders both stay.
      mkdir -p "$files"
      copied=$((copied + 1))
      cp "$path" "$files/$copied-$(basename "$path")"
    fi
  done
  if [ -d "$files" ]; then folders+=("$files"); fi
  if [ ! -x "$build/bin/${name}_fuzz" ]; then
    echo "fuzz: $name was not built" >"$build/logs/$name.log"
    return
  fi
  (cd "$findings" && "$build/bin/${name}_fuzz" "${args[@]}" "${folders[@]}") >"$build/logs/$name.log" 2>&1 || true
  touch "$build/logs/$name.ran"
}

# The list is read whole before any job starts: a job never shares the script's standard input
# (a fuzzer reading it would eat the lines of the targets after it), and each job gets its target
# on its command line.
mapfile -t lines <"$build/fuzz/targets.txt"
names=()
for line in "${lines[@]}"; do
  IFS='|' read -r name seeds dictionary options <<<"$line"
  [ -n "$name" ] || continue
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $name "* ]]; then continue; fi
  names+=("$name")
  rm -f "$build/logs/$name.ran"
done
for wish in "${wanted[@]}"; do
  if [[ ! " ${names[*]} " == *" $wish "* ]]; then echo "fuzz: no target named $wish" >&2; fi
done

# Named targets build alone (with the seed maker); without names, everything builds.
if [ ${#wanted[@]} -gt 0 ]; then
  cmake --build "$build" --target fuzz_seed_maker "${names[@]/%/_fuzz}"
else
  cmake --build "$build"
fi
"$build/bin/fuzz_seed_maker" "$build/fuzz/seeds"

for line in "${lines[@]}"; do
  IFS='|' read -r name seeds dictionary options <<<"$line"
  [[ " ${names[*]} " == *" $name "* ]] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzz: $name for ${seconds}s"
  run_target "$name" "$seeds" "$dictionary" "$options" </dev/null &
done
wait

count() { find "$build/findings/$1" -maxdepth 1 -name "$2" 2>/dev/null | wc -l; }
printf '%-20s %14s %8s %9s\n' target executions crashes timeouts
for name in "${names[@]}"; do
  log="$build/logs/$name.log"
  if [ ! -e "$build/logs/$name.ran" ]; then
    printf '%-20s %14s %8s %9s\n' "$name" "not run" "-" "-"
    continue
  fi
  # Fork mode reports "#<executions>: ... oom/timeout/crash: a/b/c"; plain runs their final stats.
  executions="$( (grep -oE '^#[0-9]+' "$log" || true) | tail -1 | tr -d '#')"
  plain="$( (grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" || true) | awk '{s += $2} END {print s + 0}')"
  if [ "${plain:-0}" -gt "${executions:-0}" ]; then executions="$plain"; fi
  # Fork mode counts every failing input; the saved files are one per distinct input.
  crashes=$(( $(count "$name" 'crash-*') + $(count "$name" 'leak-*') + $(count "$name" 'oom-*') ))
  timeouts="$(count "$name" 'timeout-*')"
  counted="$( (grep -oE 'oom/timeout/crash: [0-9]+/[0-9]+/[0-9]+' "$log" || true) | tail -1 | awk '{print $2}')"
  if [ -n "$counted" ]; then
    IFS=/ read -r ooms hung crashed <<<"$counted"
    if [ $(( ooms + crashed )) -gt "$crashes" ]; then crashes=$(( ooms + crashed )); fi
    if [ "$hung" -gt "$timeouts" ]; then timeouts="$hung"; fi
  fi
  printf '%-20s %14s %8s %9s\n' "$name" "${executions:-0}" "$crashes" "$timeouts"
done
