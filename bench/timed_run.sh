#!/usr/bin/env bash
# One run of clogstat on the board at $1 (drive C:), its wall time in
# microseconds written to $3. Usage: timed_run.sh board clogstat result
cd "$1"
start=$(date +%s%N)
CLOGSTAT_DRIVE_C="$1" "$2"
end=$(date +%s%N)
echo $(((end - start) / 1000)) >"$3"
