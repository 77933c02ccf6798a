#!/usr/bin/env bash
# Runs one of the consumer's frame loops on the current X display and ends it
# as a user would, with Esc. Fails unless the program then ends by itself with 0.
#   run-window.sh PROGRAM [MODE [KEY...]]
# MODE is the program's argument (--window by default); each KEY (an xdotool
# key name) is pressed and released first, a few frames apart.
set -uo pipefail
program=$1
mode=${2:---window}
keys=("${@:3}")

"$program" "$mode" &
pid=$!
# A program that never opens its window (or never ends) must not hang the run.
( sleep 120; kill "$pid" 2>/dev/null ) &
watchdog=$!

window=$(timeout 60 xdotool search --sync --name '^voxtrel$' | head -n 1)
if [[ -n $window ]]; then
  for key in "${keys[@]}"; do
    sleep 0.5
    xdotool key --window "$window" "$key"
  done
  sleep 0.5
  xdotool keydown --window "$window" Escape  # the program ends before a release could arrive
else
  echo "the consumer's window did not appear"
fi
wait "$pid"
status=$?
kill "$watchdog" 2>/dev/null
wait "$watchdog" 2>/dev/null
[[ -n $window && $status -eq 0 ]] || { echo "the frame loop ($mode) ended with status $status"; exit 1; }
echo "the frame loop ($mode) ran until Esc"
