#!/usr/bin/env bash
# Runs the consumer's frame loop on the current X display and ends it as a
# user would, with Esc. Fails unless the program then ends by itself with 0.
set -uo pipefail
program=$1

"$program" --window &
pid=$!
# A program that never opens its window (or never ends) must not hang the run.
( sleep 120; kill "$pid" 2>/dev/null ) &
watchdog=$!

window=$(timeout 60 xdotool search --sync --name '^voxtrel$' | head -n 1)
if [[ -n $window ]]; then
  xdotool keydown --window "$window" Escape  # the program ends before a release could arrive
else
  echo "the consumer's window did not appear"
fi
wait "$pid"
status=$?
kill "$watchdog" 2>/dev/null
wait "$watchdog" 2>/dev/null
[[ -n $window && $status -eq 0 ]] || { echo "the frame loop ended with status $status"; exit 1; }
echo "the frame loop ran until Esc"
