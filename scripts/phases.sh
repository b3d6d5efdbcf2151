# shellcheck shell=bash
# Sourced by scripts/test.sh: runs the test command's phases one by one, prints each phase's wall
# time as it ends and, when the script exits (done or failed), a table of every phase run.
#
#   phase <name> <command...>   runs the command; a failing command ends the script with its status
#
# A phase line reads "=== phase <name>: ok in 4m07s" (or "FAILED (status 1) after ..."), easy to
# grep in a CI log; the table repeats them with the seconds and the total.

phase_names=()
phase_results=()
phase_seconds=()
phase_run_started=$SECONDS

phase_clock() {
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

phase() {
  local name="$1"
  shift
  echo "=== phase $name: started $(date -u +%H:%M:%S)"
  local started=$SECONDS status=0
  "$@" || status=$?
  local took=$((SECONDS - started)) result=ok
  ((status == 0)) || result="FAILED (status $status)"
  phase_names+=("$name")
  phase_results+=("$result")
  phase_seconds+=("$took")
  if ((status == 0)); then
    echo "=== phase $name: ok in $(phase_clock "$took")"
  else
    echo "=== phase $name: $result after $(phase_clock "$took")"
    exit "$status"
  fi
}

phase_table() {
  ((${#phase_names[@]})) || return 0
  local total=$((SECONDS - phase_run_started)) i
  echo
  echo "=== phase times"
  printf '%-30s %9s %7s  %s\n' phase time seconds result
  for i in "${!phase_names[@]}"; do
    printf '%-30s %9s %7d  %s\n' "${phase_names[$i]}" "$(phase_clock "${phase_seconds[$i]}")" \
      "${phase_seconds[$i]}" "${phase_results[$i]}"
  done
  printf '%-30s %9s %7d\n' total "$(phase_clock "$total")" "$total"
}
trap phase_table EXIT
