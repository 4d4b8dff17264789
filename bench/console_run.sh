#!/usr/bin/env bash
# One run of clogstat on the board at $1 (drive C:) on the terminal it is
# given (the console benchmark starts it in a tmux pane), its wall time in
# microseconds written to $3. Usage: console_run.sh board clogstat result
cd "$1"
start=$(date +%s%N)
CLOGSTAT_DRIVE_C="$1" "$2"
end=$(date +%s%N)
echo $(((end - start) / 1000)) >"$3"
