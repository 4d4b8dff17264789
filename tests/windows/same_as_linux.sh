#!/usr/bin/env bash
# On the same board, a first run and a run resumed after the log grew:
# clogstat.exe writes every file byte for byte as the Linux build does.
source "$(dirname "$0")/lib.sh"
files=(SF/WORK/CLOGSTAT.CFG SF/WORK/CLOGHIST.DAT SF/WORK/CLOGHIST.POS SF/DISPLAY/BULLET8.BBS SF/DISPLAY/BULLET8.CLR)
full=$drive/full.log
"$loggen" --seed 15 --size 120K --nodes 2 --output "$full" >/dev/null
half=$(grep -a -b '^Caller #' "$full" | sed -n '150s/:.*//p')
for host in windows linux; do
  mkdir -p "$drive/$host/SF/WORK" "$drive/$host/SF/DISPLAY"
  head -c "$((half + 7))" "$full" >"$drive/$host/SF/WORK/CALLERS.LOG"  # ends inside a line
done

compare() {  # what
  local file
  for file in "${files[@]}"; do
    [ -f "$drive/linux/$file" ] || fail "$1: the Linux build wrote no $file"
    cmp -s "$drive/windows/$file" "$drive/linux/$file" || fail "$1: $file differs from the Linux build's"
  done
}
run_windows "$drive/windows" || fail "first run under wine"
run_linux "$drive/linux" || fail "first run on Linux"
compare "first run"
for host in windows linux; do tail -c "+$((half + 8))" "$full" >>"$drive/$host/SF/WORK/CALLERS.LOG"; done
run_windows "$drive/windows" || fail "resumed run under wine"
run_linux "$drive/linux" || fail "resumed run on Linux"
compare "resumed run"
strays=$(find "$drive/windows/SF" -name '*.clogstat-*')
[ -z "$strays" ] || fail "left behind: $strays"
