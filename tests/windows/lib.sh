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
# Runs clogstat.exe headless on the board at the folder; its stderr is
# added to the folder's .stderr. Now and then wine cannot lay out a new
# process's memory ("failed to map the shared user data", status 1): the
# program never ran, so that run alone is made again. Only that error of
# wine's is shown, so it is told apart from a stop of the program.
run_windows() {  # folder
  local attempt status errors
  errors=$(mktemp "$1/.wine-stderr.XXXXXX")
  for attempt in 1 2 3; do
    status=0
    CLOGSTAT_DRIVE_C=$(wine_path "$1") WINEDEBUG=-all,err+virtual wine "$clogstat_exe" \
      </dev/null >/dev/null 2>"$errors" || status=$?
    grep -q "failed to map the shared user data" "$errors" || break
  done
  cat "$errors" >>"$1/.stderr"
  rm -f "$errors"
  return "$status"
}
run_linux() {  # folder
  (cd "$1" && CLOGSTAT_DRIVE_C= "$clogstat_linux" </dev/null >/dev/null 2>>"$1/.stderr")
}
# The 19 state values on one line.
state_line() { tr -d '\r' <"$1/SF/WORK/CLOGHIST.DAT" | paste -sd' ' | tr -s ' ' | sed 's/^ //; s/ $//'; }
