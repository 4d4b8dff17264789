#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end a run at once with status 128 + the
# signal's number, and leave the board's files exactly as they were before
# the run, with no temporary file beside them:
#  (a) in the middle of the scan of a 200 MB callers log;
#  (b) while a replacement waits in its temporary file (each signal).
# The run is stopped (SIGSTOP) the moment it is where the case wants it,
# the signal sent, and the run let go on (SIGCONT) to meet it.
source "$(dirname "$0")/lib.sh"
work=$drive/SF/WORK
display=$drive/SF/DISPLAY
mkdir -p "$work" "$display"
"$loggen" --seed 7 --size $((200 * 1024 * 1024)) --output "$drive/full.log" >/dev/null

# Every file of the board with its bytes' checksum.
tree() { (cd "$drive" && find SF -type f -print0 | sort -z | xargs -0r sha1sum); }
# The run ($pid) has the callers log open.
reads_log() {
  local fd
  for fd in /proc/"$pid"/fd/*; do [ "$fd" -ef "$work/CALLERS.LOG" ] && return 0; done
  return 1
}
# Some temporary file of a replacement exists beside its target.
temporary_exists() {
  local file
  for file in "$work"/*.clogstat-* "$display"/*.clogstat-*; do [ -e "$file" ] && return 0; done
  return 1
}
# Starts a run and stops it as soon as the condition holds; sets $pid, and
# $caught when the condition held while the run still worked.
start_and_catch() {  # condition...
  (cd "$drive" && exec "$clogstat" </dev/null >/dev/null 2>"$drive/.stderr") &
  pid=$!
  caught=0
  while kill -0 "$pid" 2>/dev/null; do
    if "$@"; then
      kill -STOP "$pid" 2>/dev/null && caught=1
      break
    fi
  done
}
# Sends the signal to the stopped run, lets it go on; sets $status.
end_by() {  # signal
  kill "-$1" "$pid" 2>/dev/null || true
  kill -CONT "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
}

# (a) The board has counted the log's first 16 MB; the log has grown to
# 200 MB, and the run is caught reading it.
head -c $((16 * 1024 * 1024)) "$drive/full.log" >"$work/CALLERS.LOG"
status=0
(cd "$drive" && "$clogstat" </dev/null >/dev/null) || status=$?
expect_eq "$status" 0 "(a) the run over the first part"
mv "$drive/full.log" "$work/CALLERS.LOG"
before=$(tree)
cp -a "$drive/SF" "$drive/before"
for attempt in 1 2 3 4 5; do
  start_and_catch reads_log
  end_by TERM
  [ "$caught" -eq 1 ] && break
  expect_eq "$status" 0 "(a) a run that ended before its signal, attempt $attempt"
  rm -rf "$drive/SF" && cp -a "$drive/before" "$drive/SF"  # the board as it was, for another try
done
[ "$caught" -eq 1 ] || fail "(a) the run was never caught reading the log"
expect_eq "$status" 143 "(a) exit status"
expect_eq "$(tree)" "$before" "(a) the files after SIGTERM"

# (b) Each signal meets a run that writes its files: the configuration
# default, the state file and the bulletins wait in temporary files for a
# moment each, so a few runs may pass before one is caught there.
head -c $((1024 * 1024)) "$work/CALLERS.LOG" >"$work/CALLERS.LOG.small"
mv "$work/CALLERS.LOG.small" "$work/CALLERS.LOG"
for signal in TERM INT HUP; do
  number=$(kill -l "$signal")
  for attempt in $(seq 1 200); do
    rm -f "$work/CLOGSTAT.CFG" "$work/CLOGHIST.DAT" "$display"/*
    start_and_catch temporary_exists
    end_by "$signal"
    [ "$caught" -eq 1 ] && break
    # Not caught: the run had ended on its own before the signal was sent.
    expect_eq "$status" 0 "(b) SIG$signal: a run that ended before its signal, attempt $attempt"
  done
  [ "$caught" -eq 1 ] || fail "(b) SIG$signal: no run was caught while it wrote a file"
  expect_eq "$status" $((128 + number)) "(b) SIG$signal: exit status"
  temporary_exists && fail "(b) SIG$signal: a temporary file stayed: $(ls "$work" "$display")"
  # The files committed before the signal are whole; no other file is there.
  for file in $(cd "$drive" && find SF -type f | sort); do
    [ "$file" != SF/DISPLAY/BULLET8.CLR ] && is_board_file "$file" ||
      fail "(b) SIG$signal: a file that no run writes: $file"
  done
  # The default configuration, as the run over the first part wrote it.
  [ ! -e "$work/CLOGSTAT.CFG" ] || cmp -s "$work/CLOGSTAT.CFG" "$drive/before/WORK/CLOGSTAT.CFG" ||
    fail "(b) SIG$signal: the configuration is not the default whole"
  echo "signals: SIG$signal caught writing on attempt $attempt"
done
echo "signals: all cases passed"
