#!/usr/bin/env bash
# Measures the test command's phase times for the README's table: clones the repository's current
# commit into a fresh folder, runs scripts/test.sh there with an empty compiler cache (cold), then
# clones it again into a second fresh folder, changes one source of the logic there and runs it with
# the cache the first run filled (warm: what CI meets, a clean clone and a filled cache).
# Each run's log keeps the phase table scripts/test.sh prints at its end; both tables are printed
# last. Takes the whole machine for 20 to 50 minutes: run it on a quiet machine. One clone with its
# two builds takes about 23 GB and the cache a few more; the cold clone is removed once its run has
# ended (its log stays), so that the two are never on the disk at once; the warm clone stays for a
# look at its run, and the last line says where.
#
#   bash scripts/phase_times.sh [work folder (a new temporary folder)]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
clone="$work/fieldrun"
warm_clone="$work/fieldrun-warm"
export CCACHE_DIR="$work/ccache"
rm -rf "$clone" "$warm_clone" "$CCACHE_DIR"
git clone -q "$root" "$clone"
echo "phase times: clone $clone at $(git -C "$clone" rev-parse --short HEAD), empty cache $CCACHE_DIR"

bash "$clone/scripts/test.sh" 2>&1 | tee "$work/cold.log"
rm -rf "$clone"

# One changed logic source: a changed line, not only a newer file (ccache would find the old one).
git clone -q "$root" "$warm_clone"
changed="$warm_clone/Src/logic/Core/Evaluation.cpp"
echo "// phase times: a changed logic source" >>"$changed"
bash "$warm_clone/scripts/test.sh" 2>&1 | tee "$work/warm.log"

for run in cold warm; do
  echo
  echo "phase times, $run ($work/$run.log):"
  sed -n '/^=== phase times$/,$p' "$work/$run.log" | tail -n +2
done
echo
echo "the warm clone and its builds stay in $warm_clone (about 23 GB): remove them when done"
