#!/usr/bin/env bash
# Every file a run writes reaches the disk before it takes the old one's
# place: traced on the host, the run writes each file under a temporary
# name, flushes it (fsync) after its last write and before the rename over
# the old file, and flushes the folder after the rename, before anything
# else is renamed. The state file and its position file commit as one:
# both temporaries flushed, then the position file renamed and its folder
# flushed, then the state file renamed and its folder flushed.
source "$(dirname "$0")/lib.sh"

need_tools strace python3

mkdir -p "$drive/SF/WORK" "$drive/SF/DISPLAY" "$drive/web"
"$loggen" --seed 9 --size $((64 * 1024)) --output "$drive/SF/WORK/CALLERS.LOG" >/dev/null

# Runs clogstat under strace; checks the trace against the files, in order,
# that the run must have replaced.
traced_run() {  # what, expected targets (space-separated, under $drive), arguments...
  local what=$1 targets=$2
  shift 2
  status=0
  # LeakSanitizer cannot work under ptrace; the sanitizer build's other
  # tests look for leaks.
  (cd "$drive" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -y -qq -o "$drive/trace" \
    -e trace=write,pwrite64,fsync,fdatasync,rename,renameat,renameat2 \
    "$clogstat" "$@" </dev/null >/dev/null 2>"$drive/.stderr") || status=$?
  expect_eq "$status" 0 "$what: exit status ($(cat "$drive/.stderr"))"
  py - "$drive/trace" "$drive" "$targets" <<'PY' || fail "$what: the order of flushes and renames"
import re, sys
trace, drive, targets = sys.argv[1], sys.argv[2], sys.argv[3].split()
CALL = re.compile(r"^\d+ +(\w+)\((.*)\) += (-?\d+)")
FD = r"\d+<([^>]*)>"
events = []  # (kind, path[, new path])
for line in open(trace, encoding="utf-8", errors="replace"):
    m = CALL.match(line)
    if not m or int(m.group(3)) < 0: continue
    name, args = m.group(1), m.group(2)
    if name in ("write", "pwrite64", "fsync", "fdatasync"):
        fd = re.match(FD, args)
        if fd: events.append(("sync" if "sync" in name else "write", fd.group(1)))
    elif name in ("renameat", "renameat2"):
        r = re.match(FD + r', "([^"]*)", ' + FD + r', "([^"]*)"', args)
        events.append(("rename", r.group(1) + "/" + r.group(2), r.group(3) + "/" + r.group(4)))
    elif name == "rename":
        r = re.match(r'"([^"]*)", "([^"]*)"', args)
        events.append(("rename", r.group(1), r.group(2)))
renames = [i for i, e in enumerate(events) if e[0] == "rename"]
got = [events[i][2][len(drive) + 1:] for i in renames]
assert got == targets, f"replaced {got}, expected {targets}"
for n, i in enumerate(renames):
    temporary, target = events[i][1], events[i][2]
    folder = target.rsplit("/", 1)[0]
    assert re.fullmatch(re.escape(target) + r"\.clogstat-[A-Za-z0-9]{6}", temporary), temporary
    syncs = [j for j in range(i) if events[j] == ("sync", temporary)]
    assert syncs, f"{target}: renamed without a flush of {temporary}"
    writes = [j for j in range(i) if events[j] == ("write", temporary)]
    assert writes and max(writes) < syncs[-1], f"{target}: written after its flush"
    until = renames[n + 1] if n + 1 < len(renames) else len(events)
    assert ("sync", folder) in events[i + 1:until], \
        f"{target}: its folder is not flushed after the rename, before the next"
    if target.endswith("/CLOGHIST.POS"):
        state = events[renames[n + 1]] if n + 1 < len(renames) else None
        assert state and state[2] == folder + "/CLOGHIST.DAT", f"the state file is not renamed after {target}"
        assert ("sync", state[1]) in events[:i], "the position file renamed before the state file's flush"
print(f"{len(renames)} files flushed before their renames, their folders after")
PY
}

state_pair="SF/WORK/CLOGHIST.POS SF/WORK/CLOGHIST.DAT"
bulletins="SF/DISPLAY/BULLET8.BBS SF/DISPLAY/BULLET8.CLR"
# A first run writes the default configuration and creates the state file
# before it counts.
traced_run "first run" "SF/WORK/CLOGSTAT.CFG SF/WORK/CLOGHIST.DAT $state_pair $bulletins"
"$loggen" --seed 10 --size $((16 * 1024)) --first-caller 100000 --output "$drive/more.log" >/dev/null
cat "$drive/more.log" >>"$drive/SF/WORK/CALLERS.LOG"
traced_run "resumed run with copies" "$state_pair $bulletins web/stats.html web/stats.txt web/stats.json" \
  --html=web/stats.html --text=web/stats.txt --json=web/stats.json
echo "durable_commits: every file flushed before its rename, its folder after"
