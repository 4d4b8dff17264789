#!/usr/bin/env bash
# A run ended at the entry of each rename of the state file and its position
# file, the two files that commit as one: by SIGKILL (nothing can hold it:
# the pair left is the old state file beside the new position file, whose
# old place still proves it) and by SIGTERM (held until both are in place,
# then answered, 143). Either way one more run counts exactly what one run
# over the whole log counts, on logs of 1 and 3 nodes, resumed at the
# position of the run before. strace injects the signal.
source "$(dirname "$0")/lib.sh"
need_tools strace
work=$drive/SF/WORK
log=$work/CALLERS.LOG
slots() { sed -n 's/^slots: //p' "$1"; }

# Runs under strace, the signal sent as the n-th rename begins; sets $status.
run_signalled() {  # signal, n
  status=0
  (cd "$drive" && strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:signal="$1":when="$2" \
    "$clogstat" </dev/null >/dev/null 2>>"$drive/.stderr") 2>/dev/null || status=$?
}

for nodes in 1 3; do
  "$loggen" --seed $((40 + nodes)) --size 120K --nodes "$nodes" --output "$drive/full.log" \
    --counts "$drive/counts" >/dev/null
  size=$(stat -c %s "$drive/full.log")
  half=$(grep -a -b '^Caller #' "$drive/full.log" | sed -n '62s/:.*//p')
  for signal in KILL TERM; do
    # The renames of a resumed run: CLOGHIST.POS, CLOGHIST.DAT, the bulletins.
    for n in 1 2; do
      where="$nodes nodes, SIG$signal at rename $n"
      rm -rf "$drive/SF"
      mkdir -p "$work" "$drive/SF/DISPLAY"
      head -c "$half" "$drive/full.log" >"$log"
      run_clogstat
      expect_eq "$status" 0 "$where: the first run"
      # The host appends the rest, mid-line at first: the place moves on.
      head -c "$(((half + size) / 2))" "$drive/full.log" | tail -c +$((half + 1)) >>"$log"
      # What the run would leave uninterrupted, on a copy of the board.
      rm -rf "$drive/ref" && mkdir "$drive/ref" && cp -a "$drive/SF" "$drive/ref/"
      (cd "$drive/ref" && CLOGSTAT_DRIVE_C=$drive/ref "$clogstat" </dev/null >/dev/null)
      run_signalled "$signal" "$n" 2>/dev/null
      expected=$((128 + $(kill -l "$signal")))
      expect_eq "$status" "$expected" "$where: exit status"
      # SIGTERM waits for the pair: both files are those of the whole run.
      if [ "$signal" = TERM ]; then
        for file in CLOGHIST.DAT CLOGHIST.POS; do
          cmp -s "$work/$file" "$drive/ref/SF/WORK/$file" || fail "$where: $file is not the run's"
        done
      fi
      tail -c +$(((half + size) / 2 + 1)) "$drive/full.log" >>"$log"
      run_clogstat
      expect_eq "$status" 0 "$where: the next run: $(cat "$drive/.stderr")"
      expect_eq "$(state_line)" "$(slots "$drive/counts")" "$where: the totals"
      [ -z "$(cat "$drive/.stderr")" ] || fail "$where: warnings: $(cat "$drive/.stderr")"
      find "$drive/SF" -name '*.clogstat-*' | grep -q . && fail "$where: a temporary file stayed"
    done
  done
done
echo "commit_kills: all cases passed"
