#!/usr/bin/env bash
# A run whose files would not change leaves them as they are: after a run
# that read the whole log, the next one writes no temporary file, renames
# and flushes nothing, and opens each folder once, neither copying its
# descriptor nor opening it again to list it; the state, position and bulletin files keep their
# inodes and times, and a stale temporary file of a killed run is removed.
# When a later file of the run does change (a new board name), the folder of
# the unchanged state pair is flushed before it is renamed. New calls in the
# log replace them all.
source "$(dirname "$0")/lib.sh"

need_tools strace
# LeakSanitizer cannot work under ptrace; the traced runs of the sanitizer
# build run without it.

mkdir -p "$drive/SF/WORK" "$drive/SF/DISPLAY"
"$loggen" --seed 11 --size $((64 * 1024)) --output "$drive/SF/WORK/CALLERS.LOG" >/dev/null
files=(SF/WORK/CLOGHIST.DAT SF/WORK/CLOGHIST.POS SF/DISPLAY/BULLET8.BBS SF/DISPLAY/BULLET8.CLR)
marks() { (cd "$drive" && stat -c '%n %i %y' "${files[@]}"); }
sums() { (cd "$drive" && md5sum "${files[@]}"); }

for run in first second; do
  run_clogstat
  expect_eq "$status" 0 "$run run: exit status ($(cat "$drive/.stderr"))"
done
before=$(marks)
bytes=$(sums)
echo stray >"$drive/SF/DISPLAY/BULLET8.BBS.clogstat-Zz9900"
status=0
(cd "$drive" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -y -qq -o "$drive/trace" -e trace=openat,fcntl,fsync,rename,renameat,renameat2 \
  "$clogstat" </dev/null >/dev/null 2>"$drive/.stderr") || status=$?
expect_eq "$status" 0 "idle run: exit status ($(cat "$drive/.stderr"))"
[ ! -e "$drive/SF/DISPLAY/BULLET8.BBS.clogstat-Zz9900" ] || fail "idle run: the stale temporary file stays"
# A bulletin dated today is the same as the last one; at midnight it is new.
if [ "$(sums)" == "$bytes" ]; then
  expect_eq "$(marks)" "$before" "idle run: the files' inodes and times"
else
  expect_eq "$(marks | head -n 2)" "$(head -n 2 <<<"$before")" "idle run over midnight: the state pair"
fi
! grep -E 'O_CREAT|rename|fsync' "$drive/trace" || fail "idle run: a file was created, renamed or flushed"
# Each folder on the way is walked to once, for all the files in it.
for folder in SF WORK DISPLAY; do
  expect_eq "$(grep -c "openat([^,]*, \"$folder\", .*O_DIRECTORY" "$drive/trace")" 1 "idle run: openings of $folder"
done
# A folder's one descriptor serves every file in it, and its listing.
! grep -E 'F_DUPFD|openat\([^,]*, "\."' "$drive/trace" || fail "idle run: a folder's descriptor was opened again or copied"

sed -i '2s/.*/Another Board\r/' "$drive/SF/WORK/CLOGSTAT.CFG"
status=0
(cd "$drive" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -y -qq -o "$drive/trace" -e trace=fsync,rename,renameat,renameat2 \
  "$clogstat" </dev/null >/dev/null 2>"$drive/.stderr") || status=$?
expect_eq "$status" 0 "run with a new board name: exit status ($(cat "$drive/.stderr"))"
expect_eq "$(marks | head -n 2)" "$(head -n 2 <<<"$before")" "run with a new board name: the state pair"
first_rename=$(grep -n -m 1 'rename' "$drive/trace" | cut -d: -f1)
[ -n "$first_rename" ] || fail "run with a new board name: no bulletin renamed"
head -n "$first_rename" "$drive/trace" | grep -q "fsync([0-9]*<$drive/SF/WORK>)" ||
  fail "run with a new board name: the state pair's folder is not flushed before the first rename"

"$loggen" --seed 12 --size $((8 * 1024)) --first-caller 100000 --output "$drive/more.log" >/dev/null
cat "$drive/more.log" >>"$drive/SF/WORK/CALLERS.LOG"
# Marked again just before: a file replaced by the run with the new board
# name freed its old inode, which the file system may give to a new one.
before=$(marks)
run_clogstat
expect_eq "$status" 0 "run after new calls: exit status ($(cat "$drive/.stderr"))"
paste <(echo "$before") <(marks) | while read -r name inode _ _ _ _ again _; do
  [ "$inode" != "$again" ] || fail "run after new calls: $name was not replaced"
done
echo "unchanged_files: an idle run leaves its files as they are; a later rename flushes their folder first"
