# Shared by the Windows end-to-end scripts: clogstat.exe under wine on a
# scratch drive C: (a unix folder, named to the program as a wine path),
# beside the Linux build for comparison.
set -euo pipefail
clogstat_exe=$(realpath "$1")
clogstat_linux=$(realpath "$2")
loggen=$(realpath "$3")
drive=$(mktemp -d "${TMPDIR:-/tmp}/clogstat-wine.XXXXXX")
trap 'rm -rf "$drive"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"; }
# A unix folder as wine names it: drive Z: is the unix root.
wine_path() { printf 'Z:%s' "${1//\//\\}"; }
# Runs clogstat.exe headless on the board at the folder.
run_windows() {  # folder
  CLOGSTAT_DRIVE_C=$(wine_path "$1") wine "$clogstat_exe" </dev/null >/dev/null 2>>"$1/.stderr"
}
run_linux() {  # folder
  (cd "$1" && CLOGSTAT_DRIVE_C= "$clogstat_linux" </dev/null >/dev/null 2>>"$1/.stderr")
}
# The 19 state values on one line.
state_line() { tr -d '\r' <"$1/SF/WORK/CLOGHIST.DAT" | paste -sd' ' | tr -s ' ' | sed 's/^ //; s/ $//'; }
