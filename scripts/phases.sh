# shellcheck shell=bash
# Sourced by scripts/test.sh: runs the test command's phases one by one, prints each phase's wall
# time as it ends and, when the script exits (done or failed), a table of every phase run.
#
#   phase <name> <command...>   runs the command; a failing command ends the script with its status
#   phase_background <name> <command...>
#                               starts the command at a lower priority and goes on; its output goes
#                               to a file of its own until phase_join
#   phase_join <name>           waits for that command, prints its output and its line as phase
#                               does (its time is its own, from its start to its end; the wait is
#                               printed beside it); a failing command ends the script
#
# A background phase takes the processors the phases in front leave idle (the tail of a test run,
# where one long binary is still going): its work is done by the time it is joined, or sooner.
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

declare -A phase_background_pid=() phase_background_log=() phase_background_started=()

phase_background() {
  local name="$1"
  shift
  local log
  log="$(mktemp "${TMPDIR:-/tmp}/phase.XXXXXX")"
  echo "=== phase $name: started $(date -u +%H:%M:%S) in the background"
  phase_background_log[$name]="$log"
  phase_background_started[$name]=$SECONDS
  # The command's status and the moment it ended, for phase_join.
  (
    status=0
    nice -n 10 "$@" >"$log" 2>&1 || status=$?
    echo "$status $(date +%s)" >"$log.end"
  ) &
  phase_background_pid[$name]=$!
}

phase_join() {
  local name="$1" status ended
  local log="${phase_background_log[$name]}" waited_from=$SECONDS
  wait "${phase_background_pid[$name]}" || true
  unset "phase_background_pid[$name]"
  read -r status ended <"$log.end" || { status=1; ended=$(date +%s); }
  cat "$log"
  rm -f "$log" "$log.end"
  local took=$((SECONDS - phase_background_started[$name] - ($(date +%s) - ended)))
  ((took >= 0)) || took=0
  local waited=$((SECONDS - waited_from)) result=ok
  ((status == 0)) || result="FAILED (status $status)"
  phase_names+=("$name (background)")
  phase_results+=("$result, waited $(phase_clock "$waited")")
  phase_seconds+=("$took")
  if ((status == 0)); then
    echo "=== phase $name: ok in $(phase_clock "$took") (in the background; waited $(phase_clock "$waited") for it)"
  else
    echo "=== phase $name: $result after $(phase_clock "$took") (in the background)"
    exit "$status"
  fi
}

phase_kill_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do
    phase_kill_tree "$child"
  done
  kill "$1" 2>/dev/null || true
}

phase_table() {
  # A background phase still running when the script ends (another phase failed) ends with it.
  local pid
  for pid in "${phase_background_pid[@]}"; do
    phase_kill_tree "$pid"
  done
  ((${#phase_names[@]})) || return 0
  local total=$((SECONDS - phase_run_started)) i
  echo
  echo "=== phase times"
  printf '%-30s %9s %7s  %s\n' phase time seconds result
  for i in "${!phase_names[@]}"; do
    printf '%-30s %9s %7d  %s\n' "${phase_names[$i]}" "$(phase_clock "${phase_seconds[$i]}")" \
      "${phase_seconds[$i]}" "${phase_results[$i]}"
  done
  printf '%-30s %9s %7d  %s\n' total "$(phase_clock "$total")" "$total" \
    "(wall time; background phases overlap the others)"
}
trap phase_table EXIT
