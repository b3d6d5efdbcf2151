#!/usr/bin/env bash
# Runs one sanitizer-built test command; when its only failure is the leak checker's own tracer
# crashing at the process's exit ("Tracer caught signal 11", then "LeakSanitizer has encountered a
# fatal error"), with every test passed and no leak reported, it runs the command once more.
# That crash comes now and then after a run whose tests all passed (about one process in several
# thousand here, not reproducible on demand); it says nothing of the code under test, while a
# leak, a failed test or a second crash still fail the run.
# Usage: scripts/lsan_tracer_retry.sh <command> [arguments...]
set -uo pipefail
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
"$@" > "$output" 2>&1
status=$?
cat "$output"
if ((status != 0)) && grep -q "Tracer caught signal" "$output" &&
  grep -q "LeakSanitizer has encountered a fatal error" "$output" &&
  ! grep -q -e "^\[  FAILED  \]" -e "ERROR: LeakSanitizer: detected memory leaks" "$output"; then
  echo "lsan_tracer_retry: the leak checker's tracer crashed at exit after a passing run; running it once more" >&2
  "$@"
  exit $?
fi
exit "$status"
