#!/usr/bin/env bash
# Builds the sample battle's benchmark three ways (g++ -O0, g++ -O2, clang -O2), runs the sample
# battle headless on each and compares their checksum rounds: every build must compute the same
# battle bit for bit. Three builds of the logic take too long for the tests: run it by hand.
#
#   bash scripts/determinism.sh [game seconds (120)]
#
# Builds in build/determinism/<gcc-O0|gcc-O2|clang-O2>; each build's rounds land in
# build/determinism/<build>.checksums ("round <n> time <ms> checksum <hex>"). Exits 0 when all
# agree; otherwise prints the first round where a build differs from g++ -O2 and exits 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-120}"
out="$root/build/determinism"

bash "$root/scripts/setup.sh" clang

builds=("gcc-O0 gcc g++ -O0" "gcc-O2 gcc g++ -O2" "clang-O2 clang clang++ -O2")
for build in "${builds[@]}"; do
  read -r name cc cxx level <<<"$build"
  CC="$cc" CXX="$cxx" cmake -S "$root" -B "$out/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$level" -DCMAKE_CXX_FLAGS_RELEASE="$level" \
    -DFIELDRUN_TESTS=OFF -DFIELDRUN_BENCHMARKS=ON >/dev/null
  cmake --build "$out/$name" --target sample_battle_bench
  echo "determinism: $name"
  "$out/$name/bin/sample_battle_bench" "$seconds" --checksums "$out/$name.checksums"
done

status=0
reference="$out/gcc-O2.checksums"
for name in gcc-O0 clang-O2; do
  # The first line that differs, or the first line one log has and the other lacks.
  difference="$(diff <(cat "$reference") <(cat "$out/$name.checksums") | grep -m 2 '^[<>]' || true)"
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
