#!/usr/bin/env bash
# The host refuses the run something, on real files. Each case ends with the
# exit status it must, one line on standard error that says what and which
# file (as the board names it and as it lies on the host), and no file
# changed or left behind that the case does not name:
#  (a) an unknown argument (a mistyped --dry-run) runs nothing;
#  (b) a file-size limit (ulimit -f) is a full disk;
#  (c) a missing display folder and (d) a run started in the wrong
#      directory both say "Path not found", each naming its own file;
#  (e) a display folder on a drive the host does not map;
#  (f) a read-only file system says "Permission denied" (where this host
#      lets the test mount one).
source "$(dirname "$0")/lib.sh"
excerpt="$(dirname "$0")/../../sample/SF/WORK/CALLERS.LOG"
work=$drive/SF/WORK

fresh_board() {
  rm -rf "$drive/SF"
  mkdir -p "$work" "$drive/SF/DISPLAY"
  cp "$excerpt" "$work/CALLERS.LOG"
}
config() {  # display directory
  printf '0\r\nTest Board\r\nC:\\SF\\WORK\r\n%s\r\nBULLET8.BBS\r\nBULLET8.CLR\r\n' "$1" >"$work/CLOGSTAT.CFG"
}
# Every file below the drive with its size and bytes' checksum.
tree() { (cd "$drive" && find . -path ./.stderr -prune -o -type f -print0 | sort -z | xargs -0r sha1sum); }
stderr() { cat "$drive/.stderr"; }
expect_stderr() { expect_eq "$(stderr)" "$1" "$2: standard error"; }
expect_report() {  # message, what
  [[ "$output" == $'\r\n'"$1 in line No line number in module CLOG_108 at address "* ]] ||
    fail "$2: stop report [$output]"
}

# (a) Nothing is run: a board that has run once stays byte for byte.
fresh_board
run_clogstat
expect_eq "$status" 0 "(a) the run before"
before=$(tree)
for argument in --dry-run -n --HELP "" - -- $'--\x1b[2J'; do
  run_clogstat "$argument"
  expect_eq "$status" 2 "(a) '$argument': exit status"
  expect_eq "$output" "" "(a) '$argument': standard output"
  shown=${argument//$'\x1b'/\\x1B}
  expect_stderr "clogstat: unknown argument \"$shown\"; usage: clogstat [--html=FILE] [--text=FILE] [--json=FILE] | clogstat --totals [--json] | clogstat --help | --version" \
    "(a) '$argument'"
  expect_eq "$(tree)" "$before" "(a) '$argument': the files"
done
run_clogstat --version --dry-run
expect_eq "$status" 2 "(a) --version with --dry-run"

# (b) The colour bulletin is the first file past 1 KiB.
fresh_board
status=0
output=$(cd "$drive" && ulimit -f 1 && "$clogstat" </dev/null 2>"$drive/.stderr") || status=$?
expect_eq "$status" 1 "(b) exit status"
expect_report "Disk full" "(b)"
expect_stderr "clogstat: Disk full: C:\\SF\\DISPLAY\\BULLET8.CLR ($drive/SF/DISPLAY/BULLET8.CLR)" "(b)"
expect_eq "$(cd "$drive" && find SF -type f | sort | paste -sd' ')" \
  "$(printf '%s\n' "${board_files[@]}" | grep -v -x SF/DISPLAY/BULLET8.CLR | sort | paste -sd' ')" \
  "(b) the files left"

# (c) The display folder is missing; the state is saved before the stop.
fresh_board
rm -rf "$drive/SF/DISPLAY"
run_clogstat
expect_eq "$status" 1 "(c) exit status"
expect_report "Path not found" "(c)"
expect_stderr "clogstat: Path not found: C:\\SF\\DISPLAY\\BULLET8.BBS ($drive/SF/DISPLAY/BULLET8.BBS)" "(c)"
[ -s "$work/CLOGHIST.DAT" ] || fail "(c) the state was not saved"

# (d) Started in a directory that holds no board: the same message, another file.
fresh_board
status=0
output=$(cd "$drive/SF" && CLOGSTAT_DRIVE_C= "$clogstat" </dev/null 2>"$drive/.stderr") || status=$?
expect_eq "$status" 1 "(d) exit status"
expect_report "Path not found" "(d)"
expect_stderr "clogstat: Path not found: C:\\SF\\WORK\\CLOGSTAT.CFG ($drive/SF/SF/WORK/CLOGSTAT.CFG)" "(d)"
expect_eq "$(cd "$drive" && find SF -type f | sort | paste -sd' ')" "SF/WORK/CALLERS.LOG" "(d) the files"

# (e) Drive D: has no directory on this host.
fresh_board
config 'd:\Display'
unset CLOGSTAT_DRIVE_D
run_clogstat
expect_eq "$status" 1 "(e) exit status"
expect_report "Device unavailable" "(e)"
expect_stderr "clogstat: Device unavailable: d:\\Display\\BULLET8.BBS (its drive is not mapped: see clogstat --help)" "(e)"

# (f) The whole drive read-only, in a mount namespace of its own.
if unshare -m --propagation private true 2>/dev/null; then
  fresh_board
  run_clogstat
  expect_eq "$status" 0 "(f) the run before"
  before=$(tree)
  status=0
  output=$(cd / && CLOGSTAT_DRIVE_C="$drive" unshare -m --propagation private sh -c \
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && cd "$1" && exec "$2" </dev/null' \
    - "$drive" "$clogstat" 2>"$drive/.stderr") || status=$?
  expect_eq "$status" 1 "(f) exit status"
  expect_report "Permission denied" "(f)"
  expect_stderr "clogstat: Permission denied: C:\\SF\\WORK\\CLOGHIST.DAT ($work/CLOGHIST.DAT)" "(f)"
  expect_eq "$(tree)" "$before" "(f) the files"
else
  echo "host_faults: (f) skipped: this host lets no test mount a file system"
fi
echo "host_faults: all cases passed"
