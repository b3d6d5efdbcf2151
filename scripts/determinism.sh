#!/usr/bin/env bash
# Builds the sample battle's benchmark several ways (g++ -O0, g++ -O2, clang -O2), runs the sample
# battles headless on each and compares their checksum rounds: every build must compute the same
# battles bit for bit. The full check takes three builds of the logic: run it by hand. The test
# command runs the quick form (g++ -O2 and clang -O2, the large battle over 60 game seconds).
#
#   bash scripts/determinism.sh [game seconds (120)] [--quick] [--scenario <name>] [--checksums <folder>]
#
# Without --scenario each build runs three battles: the large field for the game seconds given
# ("large"), the sample mission to its outcome (the mission's timer decides at about 50 s: 52 game
# s, "mission"), and the same mission saved at 33 game s, loaded and run on to 52 s
# ("mission-saved"). Besides agreeing across builds, every round of the loaded mission that falls
# at the time of a round of the mission never saved must give its checksum (a load starts one more
# chain of rounds, so not every round has a partner).
#
#   --quick       only the g++ -O2 and clang -O2 builds
#   --scenario    only this sample scenario, for the game seconds given
#   --checksums   where the rounds land (default build/determinism); a relative folder is taken
#                 from the folder the script was started in
#
# Each build makes only the benchmark and what it links (the harness, the logic, the framework
# below them), with CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set (else the build tool's
# default). g++ -O2 is the optimised test build, build/test-release (RelWithDebInfo: -O2 -g
# -DNDEBUG; -g changes no generated code), configured as the test command configures it when it
# is not yet: the test command has compiled all of it by then. The others build in
# build/determinism/<gcc-O0|clang-O2>.
# Each build's rounds land in <checksums>/<build>.checksums for the large battle (or the scenario
# given), <build>.mission.checksums and <build>.mission-saved.checksums ("round <n> time <ms>
# checksum <hex>").
# Exits 0 when all agree; otherwise prints the first round where a build differs from g++ -O2 (or
# the loaded mission from the mission never saved) and exits 1.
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
# Each battle: its name in the report, the suffix of its rounds' file ("-": none), the benchmark's
# arguments.
if [ ${#scenario[@]} -gt 0 ]; then
  battles=("${scenario[1]} - $seconds ${scenario[*]}")
else
  battles=("large - $seconds"
    "mission .mission 52 --scenario sample_mission --no-march"
    "mission-saved .mission-saved 52 --scenario sample_mission --no-march --save-at 33")
fi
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
      cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDRUN_WERROR=ON \
        -DFIELDRUN_LINE_TABLES_ONLY=ON >/dev/null
    fi
  else
    folder="$out/$name"
    CC="$cc" CXX="$cxx" cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="$level" -DCMAKE_CXX_FLAGS_RELEASE="$level" \
      -DFIELDRUN_TESTS=OFF -DFIELDRUN_BENCHMARKS=ON >/dev/null
  fi
  cmake --build "$folder" "${jobs[@]}" --target sample_battle_bench
  for battle in "${battles[@]}"; do
    read -r label suffix arguments <<<"$battle"
    [ "$suffix" = - ] && suffix=""
    echo "determinism: $name, $label ($folder)"
    # shellcheck disable=SC2086 # the battle's arguments are words
    "$folder/bin/sample_battle_bench" $arguments --checksums "$checksums/$name$suffix.checksums"
  done
done

status=0
# Prints the first line where the second log differs from the first (or the first line one log
# has and the other lacks) under the two names, or that they agree; returns 1 when they differ.
compare() {
  local reference="$1" other="$2" referenceName="$3" otherName="$4" difference round
  difference="$(diff <(cat "$reference") <(cat "$other") | grep -m 2 '^[<>]' || true)"
  if [ -z "$difference" ]; then
    echo "determinism: $otherName agrees with $referenceName ($(wc -l <"$reference") rounds)"
    return 0
  fi
  round="$(echo "$difference" | head -n 1 | awk '{print $2, $3}')"
  echo "determinism: $otherName differs from $referenceName first at $round:"
  echo "$difference" | sed 's/^</  '"$referenceName"':/; s/^>/  '"$otherName"':/'
  return 1
}
for battle in "${battles[@]}"; do
  read -r label suffix _ <<<"$battle"
  [ "$suffix" = - ] && suffix=""
  for name in "${names[@]}"; do
    [ "$name" = gcc-O2 ] && continue
    compare "$checksums/gcc-O2$suffix.checksums" "$checksums/$name$suffix.checksums" "gcc-O2" "$name, $label" ||
      status=1
  done
done
if [ ${#scenario[@]} -eq 0 ]; then
  # The rounds of each log at the times of the other's, as "time <ms> checksum <hex>".
  for name in "${names[@]}"; do
    partners="$checksums/$name.mission-partners"
    # shellcheck disable=SC2016 # awk's fields, not the shell's
    shared='NR == FNR { times[$4] = 1; next } ($4 in times) { print "time", $4, "checksum", $6 }'
    awk "$shared" "$checksums/$name.mission-saved.checksums" "$checksums/$name.mission.checksums" >"$partners.unsaved"
    awk "$shared" "$checksums/$name.mission.checksums" "$checksums/$name.mission-saved.checksums" >"$partners.saved"
    if [ ! -s "$partners.saved" ]; then
      echo "determinism: $name, the loaded mission has no round at the time of one of the mission never saved"
      status=1
    else
      compare "$partners.unsaved" "$partners.saved" "$name, mission" "$name, mission-saved" || status=1
    fi
  done
fi
exit "$status"
