# Shared by the end-to-end scripts: a scratch drive C:, the board's files,
# checks and waits; lib.py beside it reads colours and pictures.
set -euo pipefail
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
clogstat=$(realpath "$1")
loggen=$(realpath "$2")
drive=$(mktemp -d "${TMPDIR:-/tmp}/clogstat-e2e.XXXXXX")
trap 'rm -rf "$drive"' EXIT
export CLOGSTAT_DRIVE_C="$drive"

# The board's own files, under $drive, that a run over a board with the
# default configuration leaves; and those of them that a run writes, each of
# which may have a temporary file beside it after a kill.
board_files=(SF/WORK/CALLERS.LOG SF/WORK/CLOGSTAT.CFG SF/WORK/CLOGHIST.DAT SF/WORK/CLOGHIST.POS
  SF/WORK/CLOGSTAT.LCK SF/DISPLAY/BULLET8.BBS SF/DISPLAY/BULLET8.CLR)
written_files=(SF/WORK/CLOGSTAT.CFG SF/WORK/CLOGHIST.DAT SF/WORK/CLOGHIST.POS
  SF/DISPLAY/BULLET8.BBS SF/DISPLAY/BULLET8.CLR)
is_board_file() {  # path under $drive
  local file
  for file in "${board_files[@]}"; do [ "$1" == "$file" ] && return 0; done
  return 1
}
is_temporary_of_written() {  # path under $drive
  local file
  for file in "${written_files[@]}"; do
    [[ "$1" =~ ^"$file"\.clogstat-[A-Za-z0-9]{6}$ ]] && return 0
  done
  return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"; }
# Waits up to 30 s for the command to succeed; fails naming what never came.
wait_until() {  # what command...
  local what=$1 tries
  shift
  for ((tries = 0; tries < 1500; tries++)); do
    "$@" && return 0
    sleep 0.02
  done
  fail "$what: waited 30 s"
}
# Runs clogstat headless in $drive; sets $status and $output.
run_clogstat() {
  status=0
  output=$(cd "$drive" && "$clogstat" "$@" </dev/null 2>"$drive/.stderr") || status=$?
}
# The 19 state values on one line.
state_line() { tr -d '\r' <"$drive/SF/WORK/CLOGHIST.DAT" | paste -sd' ' | tr -s ' ' | sed 's/^ //; s/ $//'; }
# python3 with lib.py importable: py - ARGS <<'PY' ... from lib import ...
# (no bytecode cache is written into the source tree).
py() { PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$e2e_dir${PYTHONPATH:+:$PYTHONPATH}" python3 "$@"; }
# Fails unless every tool named is on PATH; tests install nothing themselves.
need_tools() {
  local tool missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] || fail "not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
}
