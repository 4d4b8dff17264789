#!/usr/bin/env bash
# The Windows package as a sysop unzips it:
#  (a) `cpack -G ZIP` puts clogstat.exe, the README, the licence, the nightly
#      batch file and the Task Scheduler task at the top of its folder, and
#      none of the Linux examples;
#  (b) the batch file has CR LF line ends, and the task is well-formed XML
#      that runs it nightly from C:\clogstat;
#  (c) the batch file, run by cmd, runs the clogstat.exe beside it on the
#      board its CLOGSTAT_DRIVE_C names and adds what it says to its output
#      file: nothing after a normal run, the stop report and a line saying
#      so after a stop; cmd's status is the program's (0, then 1), which
#      Task Scheduler shows as the task's last result.
source "$(dirname "$0")/lib.sh"
build=$(dirname "$clogstat_exe")
export WINEPREFIX=${WINEPREFIX:-$build/wine} WINEDEBUG=-all

# (a)
(cd "$drive" && cpack -G ZIP --config "$build/CPackConfig.cmake" >"$drive/cpack.log" 2>&1) ||
  fail "cpack: $(tail -n 20 "$drive/cpack.log")"
zips=("$drive"/clogstat-*-win64.zip)
[ -s "${zips[0]}" ] || fail "cpack made no zip: $(ls "$drive")"
python3 - "${zips[0]}" "$drive/unzipped" <<'PYTHON' || fail "the zip's contents"
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(n.split("/", 1)[1] for n in archive.namelist() if not n.endswith("/"))
want = ["LICENSE", "README.md", "clogstat-nightly.bat", "clogstat-task.xml", "clogstat.exe"]
if names != want:
    sys.exit(f"FAIL: the zip holds {names}, not {want}")
archive.extractall(sys.argv[2])
PYTHON
package=$(echo "$drive"/unzipped/clogstat-*)

# (b)
python3 - "$package" <<'PYTHON' || fail "the batch file or the task"
import sys, xml.etree.ElementTree as tree
folder = sys.argv[1]
batch = open(f"{folder}/clogstat-nightly.bat", "rb").read()
if batch.count(b"\n") != batch.count(b"\r\n") or not batch.endswith(b"\r\n"):
    sys.exit("FAIL: clogstat-nightly.bat has lines without CR LF")
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
task = tree.parse(f"{folder}/clogstat-task.xml").getroot()
command = task.findtext("t:Actions/t:Exec/t:Command", namespaces=ns)
if command != r"C:\clogstat\clogstat-nightly.bat":
    sys.exit(f"FAIL: the task runs {command}")
if task.findtext("t:Triggers/t:CalendarTrigger/t:ScheduleByDay/t:DaysInterval", namespaces=ns) != "1":
    sys.exit("FAIL: the task does not run every day")
PYTHON

# (c) The output file is put on the board, as the sysop would name it.
make_board() {  # folder display
  mkdir -p "$1/SF/WORK"
  cp "$(dirname "$0")/../../sample/SF/WORK/CALLERS.LOG" "$1/SF/WORK/"
  printf '0000000\r\nTest Board\r\nC:\\SF\\WORK\r\nC:\\SF\\%s\r\nBULLET8.BBS\r\nBULLET8.CLR\r\n' "$2" \
    >"$1/SF/WORK/CLOGSTAT.CFG"
  mkdir -p "$1/SF/DISPLAY"
}
run_batch() {  # folder
  sed 's/^set CLOGSTAT_LOG=.*\r$/set CLOGSTAT_LOG=%CLOGSTAT_DRIVE_C%\\SF\\WORK\\CLOGSTAT.OUT\r/' \
    "$package/clogstat-nightly.bat" >"$package/nightly-test.bat"
  grep -q '^set CLOGSTAT_LOG=%CLOGSTAT_DRIVE_C%' "$package/nightly-test.bat" || fail "no set CLOGSTAT_LOG line"
  status=0
  CLOGSTAT_DRIVE_C=$(wine_path "$1") wine cmd /c "$(wine_path "$package/nightly-test.bat")" \
    </dev/null >/dev/null 2>&1 || status=$?
}
board=$drive/board
make_board "$board" DISPLAY
run_batch "$board"
expect_eq "$status" 0 "cmd's status after a normal run"
[ -s "$board/SF/DISPLAY/BULLET8.BBS" ] && [ -s "$board/SF/DISPLAY/BULLET8.CLR" ] ||
  fail "the batch file's run wrote no bulletins"
[ -e "$board/SF/WORK/CLOGSTAT.OUT" ] && [ ! -s "$board/SF/WORK/CLOGSTAT.OUT" ] ||
  fail "the output file after a normal run: $(cat -v "$board/SF/WORK/CLOGSTAT.OUT" 2>&1)"
stopped=$drive/stopped
make_board "$stopped" NOSUCHDIR
run_batch "$stopped"
expect_eq "$status" 1 "cmd's status after a stop"
out=$(tr -d '\r' <"$stopped/SF/WORK/CLOGSTAT.OUT")
[[ "$out" == *"Path not found in line No line number in module CLOG_108"* ]] || fail "no stop report in: $out"
[[ "$out" == *"clogstat: Path not found: C:\\SF\\NOSUCHDIR\\BULLET8.BBS"* ]] || fail "no stop line in: $out"
[[ "$out" == *"clogstat stopped: see the lines above" ]] || fail "no line of the batch file in: $out"
echo "zip_package: all checks passed"
