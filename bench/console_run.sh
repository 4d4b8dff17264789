#!/usr/bin/env bash
# One run of clogstat on the board at $1 (drive C:) on the terminal it is
# given (the console benchmark starts it in a tmux pane), its wall time in
# microseconds written to $3: that of the process itself, measured by
# timed_run beside clogstat, so that no shell's work around it counts.
# Usage: console_run.sh board clogstat result
cd "$1"
CLOGSTAT_DRIVE_C="$1" "$(dirname "$2")/timed_run" --terminal "$3.part" "$2"
awk '{ printf "%d\n", $1 * 1e6 }' "$3.part" >"$3"
rm -f "$3.part"
