#!/usr/bin/env bash
# Builds the sample battle's benchmark several ways (g++ -O0, g++ -O2, clang -O2), runs the sample
# battle headless on each and compares their checksum rounds: every build must compute the same
# battle bit for bit. The full check takes three builds of the logic: run it by hand. The test
# command runs the quick form (g++ -O2 and clang -O2, 60 game seconds).
#
#   bash scripts/determinism.sh [game seconds (120)] [--quick] [--scenario <name>] [--checksums <folder>]
#
#   --quick       only the g++ -O2 and clang -O2 builds
#   --scenario    the sample scenario to run (the benchmark's own default: the large field)
#   --checksums   where the rounds land (default build/determinism); a relative folder is taken
#                 from the folder the script was started in
#
# Each build makes only the benchmark and what it links (the harness, the logic, the framework
# below them), with CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set (else the build tool's
# default). g++ -O2 is the optimised test build, build/test-release (RelWithDebInfo: -O2 -g
# -DNDEBUG; -g changes no generated code), configured as the test command configures it when it
# is not yet: the test command has compiled all of it by then. The others build in
# build/determinism/<gcc-O0|clang-O2>.
# Each build's rounds land in <checksums>/<build>.checksums ("round <n> time <ms> checksum <hex>").
# Exits 0 when all agree; otherwise prints the first round where a build differs from g++ -O2 and
# exits 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
started_in="$(pwd)"
out="$root/build/determinism"

seconds=120
checksums="$out"
scenario=()
builds=("gcc-O0 gcc g++ -O0" "gcc-O2 gcc g++ -O2" "clang-O2 clang clang++ -O2")
usage() {
  echo "usage: $0 [game seconds (120)] [--quick] [--scenario <name>] [--checksums <folder>]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) builds=("gcc-O2 gcc g++ -O2" "clang-O2 clang clang++ -O2") ;;
    --scenario) [ $# -ge 2 ] || usage; scenario=(--scenario "$2"); shift ;;
    --checksums) [ $# -ge 2 ] || usage; checksums="$2"; shift ;;
    [0-9]*) seconds="$1" ;;
    *) usage ;;
  esac
  shift
done
case "$checksums" in
  /*) ;;
  *) checksums="$started_in/$checksums" ;;
esac
mkdir -p "$checksums"

jobs=()
if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then jobs=(-j "$CMAKE_BUILD_PARALLEL_LEVEL"); fi

bash "$root/scripts/setup.sh" clang
# shellcheck source=scripts/ccache_env.sh
source "$root/scripts/ccache_env.sh"

names=()
for build in "${builds[@]}"; do
  read -r name cc cxx level <<<"$build"
  names+=("$name")
  if [ "$name" = gcc-O2 ]; then
    folder="$root/build/test-release"
    if [ ! -f "$folder/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDRUN_WERROR=ON >/dev/null
    fi
  else
    folder="$out/$name"
    CC="$cc" CXX="$cxx" cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="$level" -DCMAKE_CXX_FLAGS_RELEASE="$level" \
      -DFIELDRUN_TESTS=OFF -DFIELDRUN_BENCHMARKS=ON >/dev/null
  fi
  cmake --build "$folder" "${jobs[@]}" --target sample_battle_bench
  echo "determinism: $name ($folder)"
  "$folder/bin/sample_battle_bench" "$seconds" "${scenario[@]}" --checksums "$checksums/$name.checksums"
done

status=0
reference="$checksums/gcc-O2.checksums"
for name in "${names[@]}"; do
  [ "$name" = gcc-O2 ] && continue
  # The first line that differs, or the first line one log has and the other lacks.
  difference="$(diff <(cat "$reference") <(cat "$checksums/$name.checksums") | grep -m 2 '^[<>]' || true)"
  if [ -z "$difference" ]; then
    echo "determinism: $name agrees with gcc-O2 ($(wc -l <"$reference") rounds)"
  else
    round="$(echo "$difference" | head -n 1 | awk '{print $3}')"
    echo "determinism: $name differs from gcc-O2 first at round $round:"
    echo "$difference" | sed 's/^</  gcc-O2:/; s/^>/  '"$name"':/'
    status=1
  fi
done
exit "$status"
