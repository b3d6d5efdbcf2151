#!/usr/bin/env bash
# Counts instructions where the processor's counters are not available (a virtual machine without
# them; the benchmarks then print their times alone and say so): runs a benchmark under callgrind,
# which counts every instruction the program runs, whatever the machine's load. About 50 times
# slower than the program alone.
#
#   bash scripts/count_instructions.sh --battle [game seconds (30)] [--bin <folder>]
#       sample_battle_bench's large battle (2 x 96) and dense battle (2 x 1,008), each for the game
#       seconds given, in a callgrind run of its own: the instructions per unit made and game
#       second over the whole run and after the first game second (callgrind dumps its counts when
#       the benchmark's FirstGameSecondEnded runs), and the dense battle's over the large one's;
#       also after the first second per living unit-second (the units alive at each whole game
#       second, summed), which the units that die early do not lower.
#   bash scripts/count_instructions.sh --archive [objects (1000000)] [--bin <folder>]
#       archive_bench's passes, each kind's save and load in a process of its own (--pass), counted
#       from the pass's function alone (callgrind's --toggle-collect): the instructions per object
#       and each pass's ratio to the hand-written peer's.
#   bash scripts/count_instructions.sh --gui [steps (1000)] [--bin <folder>]
#       gui_bench's frames and plain loops, each case in a process of its own (--count), counted
#       from its steps alone (--toggle-collect): the instructions a step and the frames' ratios to
#       the plain draws.
#
# --bin: the benchmarks' folder (default build/rel/bin, the optimised build); callgrind's files
# go to a temporary folder, removed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/rel/bin"
what=""
count=""
usage() {
  echo "usage: $0 --battle [game seconds] [--bin <folder>] | --archive [objects] [--bin <folder>] |" \
    "--gui [steps] [--bin <folder>]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --battle|--archive|--gui) what="${1#--}" ;;
    --bin) [ $# -ge 2 ] || usage; bin="$2"; shift ;;
    [0-9]*) count="$1" ;;
    *) usage ;;
  esac
  shift
done
[ -n "$what" ] || usage
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The instructions a callgrind file counted (its "summary:" or "totals:" line).
total() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }
# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

if [ "$what" = battle ]; then
  seconds="${count:-30}"
  declare -A whole after living
  for scenario in sample_field_large sample_field_dense; do
    out="$work/$scenario"
    valgrind --tool=callgrind --callgrind-out-file="$out.%p" --dump-before='*FirstGameSecondEnded*' \
      "$bin/sample_battle_bench" "$seconds" --scenario "$scenario" >"$out.txt" 2>"$out.log" ||
      { cat "$out.log" >&2; exit 1; }
    units="$(sed -n 's/.* \([0-9]*\) units made.*/\1/p' "$out.txt")"
    game="$(sed -n 's/^sample battle: \([0-9.]*\) game s.*/\1/p' "$out.txt")"
    first="$(ls "$out".*.1 2>/dev/null | head -1)"
    last="$(ls "$out".* | grep -E '\.[0-9]+$' | grep -v '\.1$' | head -1)"
    [ -n "$first" ] && [ -n "$last" ] && [ -n "$units" ] || { echo "no counts for $scenario" >&2; exit 1; }
    a="$(total "$first")"
    b="$(total "$last")"
    whole[$scenario]="$(awk -v a="$a" -v b="$b" -v u="$units" -v g="$game" 'BEGIN { printf "%.0f", (a + b) / (u * g) }')"
    after[$scenario]="$(awk -v b="$b" -v u="$units" -v g="$game" 'BEGIN { printf "%.0f", b / (u * (g - 1)) }')"
    alive="$(sed -n 's/^\([0-9]*\) living unit-seconds.*/\1/p' "$out.txt")"
    living[$scenario]="$(awk -v b="$b" -v l="${alive:-0}" 'BEGIN { if (l > 0) printf "%.0f", b / l; else printf "0" }')"
    printf '%-20s %5s units, %s game s: %s instructions (%s in the first game second); per unit and game second %s, after the first second %s (%s per living unit-second)\n' \
      "$scenario" "$units" "$game" "$((a + b))" "$a" "${whole[$scenario]}" "${after[$scenario]}" "${living[$scenario]}"
  done
  echo "growth from 2 x 96 to 2 x 1,008 in instructions (goal below 1.5):" \
    "$(ratio "${whole[sample_field_dense]}" "${whole[sample_field_large]}");" \
    "after the first second $(ratio "${after[sample_field_dense]}" "${after[sample_field_large]}")," \
    "per living unit-second $(ratio "${living[sample_field_dense]}" "${living[sample_field_large]}")"

elif [ "$what" = gui ]; then
  steps="${count:-1000}"
  declare -A gui
  for c in ToolkitFrame ToolkitFrameNothingKept ToolkitFrameMouseMoving PlainDraws PlainDrawCalls ToolkitRefresh \
    PlainRectangles; do
    out="$work/$c"
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect='*CountSteps*' \
      "$bin/gui_bench" --count "$c" "$steps" >"$out.txt" 2>"$out.log" || { cat "$out.log" >&2; exit 1; }
    gui[$c]="$(awk -v t="$(total "$out")" -v n="$steps" 'BEGIN { printf "%.0f", t / n }')"
    printf '%-24s %8s instructions a step\n' "$c" "${gui[$c]}"
  done
  echo "ratios to the plain draws: frame $(ratio "${gui[ToolkitFrame]}" "${gui[PlainDraws]}")," \
    "nothing kept $(ratio "${gui[ToolkitFrameNothingKept]}" "${gui[PlainDraws]}")," \
    "mouse moving $(ratio "${gui[ToolkitFrameMouseMoving]}" "${gui[PlainDraws]}");" \
    "to the draws as calls: $(ratio "${gui[ToolkitFrame]}" "${gui[PlainDrawCalls]}")," \
    "$(ratio "${gui[ToolkitFrameNothingKept]}" "${gui[PlainDrawCalls]}")," \
    "$(ratio "${gui[ToolkitFrameMouseMoving]}" "${gui[PlainDrawCalls]}");" \
    "Refresh $(ratio "${gui[ToolkitRefresh]}" "${gui[PlainRectangles]}")"

else
  objects="${count:-1000000}"
  declare -A per
  for kind in peer SimpleArchive saved named; do
    for pass in save load; do
      out="$work/$kind.$pass"
      valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect='*TimedPass*' \
        "$bin/archive_bench" "$objects" "$kind" --pass "$pass" >"$out.txt" 2>"$out.log" ||
        { cat "$out.log" >&2; exit 1; }
      per[$kind.$pass]="$(awk -v t="$(total "$out")" -v n="$objects" 'BEGIN { printf "%.1f", t / n }')"
    done
    printf '%-14s save %8s, load %8s instructions per object; ratio to the peer: save %s, load %s\n' "$kind" \
      "${per[$kind.save]}" "${per[$kind.load]}" "$(ratio "${per[$kind.save]}" "${per[peer.save]}")" \
      "$(ratio "${per[$kind.load]}" "${per[peer.load]}")"
  done
fi
