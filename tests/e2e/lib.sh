# Shared by the end-to-end scripts: a scratch drive C: and checks.
set -euo pipefail
clogstat=$(realpath "$1")
loggen=$(realpath "$2")
drive=$(mktemp -d "${TMPDIR:-/tmp}/clogstat-e2e.XXXXXX")
trap 'rm -rf "$drive"' EXIT
export CLOGSTAT_DRIVE_C="$drive"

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
# Fails unless every tool named is on PATH; tests install nothing themselves.
need_tools() {
  local tool missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] || fail "not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
}
