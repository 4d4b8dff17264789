#!/usr/bin/env bash
# The copies a run publishes (--html, --text, --json) and --totals, as a
# sysop uses them: the UTF-8 text is iconv's of the plain bulletin, the JSON
# parses and holds the state file's totals, --totals reads while another run
# holds the lock and touches nothing, refused command lines touch nothing,
# and without the options every file is what it was.
source "$(dirname "$0")/lib.sh"
need_tools iconv jq python3 flock

work="$drive/SF/WORK"
web="$drive/web"
config() {  # board name (code page 437 bytes)
  printf '0\r\n%s\r\nC:\\SF\\WORK\r\nC:\\SF\\DISPLAY\r\nBULLET8.BBS\r\nBULLET8.CLR\r\n' "$1" >"$work/CLOGSTAT.CFG"
}
fresh_board() {  # seed
  rm -rf "$drive/SF" "$web"
  mkdir -p "$work" "$drive/SF/DISPLAY" "$web"
  "$loggen" --seed "$1" --size $((48 * 1024)) --nodes 2 --output "$work/CALLERS.LOG" --counts /dev/null
}
# Every file under the drive with its bytes' sum and its change time.
snapshot() { (cd "$drive" && find . -type f ! -name .stderr -exec stat -c '%n %s %Y.%y' {} + | sort && find . -type f ! -name .stderr -exec md5sum {} + | sort); }

# (a) Generated boards: the text is the plain bulletin through iconv, CR LF
# made LF and the form feed dropped; the JSON's totals are the state file's.
names=('Harbour Light BBS' $'Caf\x82 <&> "Ren\xE9"' $'\xC9\xCD\xBB The Pit \xB0\xB1\xB2')
for seed in 1 2 3; do
  fresh_board "$seed"
  config "${names[$((seed - 1))]}"
  run_clogstat --html=web/stats.html --text=web/stats.txt --json="$web/stats.json"
  expect_eq "$status" 0 "(a) seed $seed: exit status ($(cat "$drive/.stderr"))"
  expected=$(iconv -f CP437 -t UTF-8 "$drive/SF/DISPLAY/BULLET8.BBS" | tr -d '\r\f'; echo .)
  actual=$(cat "$web/stats.txt"; echo .)
  expect_eq "$actual" "$expected" "(a) seed $seed: the UTF-8 text"
  jq -e . "$web/stats.json" >/dev/null || fail "(a) seed $seed: jq cannot read the JSON"
  python3 - "$web/stats.json" "$work/CLOGHIST.DAT" "$drive/SF/DISPLAY/BULLET8.BBS" <<'PY' || fail "(a) seed $seed: the JSON"
import json, struct, sys
figures = json.load(open(sys.argv[1], encoding="utf-8"))
single = lambda x: struct.unpack("f", struct.pack("f", float(x)))[0]
stored = [single(line) for line in open(sys.argv[2], "rb").read().split(b"\r\n") if line.strip()]
assert len(stored) == 19, stored
totals = list(figures["totals"].values())
assert [single(v) for v in totals] == stored, (totals, stored)
plain = open(sys.argv[3], "rb").read().decode("cp437")
rows = [line for line in plain.split("\r\n") if " : " in line]
assert [(r["label"], r["value"]) for r in figures["rows"]] == \
    [(l.split(" : ")[0].strip(), single(l.split()[-1])) for l in rows], figures["rows"]
assert figures["board"] in plain.split("\r\n")[0]
assert figures["totalCallers"] == figures["rows"][0]["value"]
PY
  [ "$(jq -r .fromDate "$web/stats.json")" == "$(jq -r .from "$web/stats.json" | sed -E 's/^(..)-(..)-(..)$/19\3-\1-\2/')" ] ||
    fail "(a) seed $seed: fromDate"
  jq -r .runAt "$web/stats.json" | grep -q -E '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$' ||
    fail "(a) seed $seed: runAt"
done

# (b) Without the options the board's files are byte for byte those of a
# run with them, and nothing else is written.
for with in yes no; do
  fresh_board 4
  config 'Harbour Light BBS'
  if [ "$with" == yes ]; then run_clogstat --html=web/a.html --text=web/a.txt --json=web/a.json; else run_clogstat; fi
  expect_eq "$status" 0 "(b) exit status"
  (cd "$drive" && md5sum SF/DISPLAY/* SF/WORK/CLOGHIST.DAT) >"$drive/sums.$with"
done
expect_eq "$(cat "$drive/sums.no")" "$(cat "$drive/sums.yes")" "(b) the bulletins and state with and without copies"
expect_eq "$(ls "$web")" "" "(b) a copy without the options"

# (c) --totals while another run holds the lock: shown at once, nothing
# written or touched.
fresh_board 5
config 'Harbour Light BBS'
run_clogstat
before=$(snapshot)
# One process holds it, so that ending it frees the lock at once.
bash -c 'flock 9 && exec sleep 20' 9<"$work/CLOGSTAT.LCK" </dev/null >/dev/null 2>&1 &
holder=$!
wait_until "flock(1) holding the lock" bash -c "! flock -n '$work/CLOGSTAT.LCK' true"
sleep 1.1  # a touched file would show a later second
run_clogstat --totals
expect_eq "$status" 0 "(c) --totals exit status"
grep -q -x "       Last caller : $(tr -d '\r' <"$work/CLOGHIST.DAT" | head -n 1 | sed 's/ *$//')" <<<"$output" ||
  fail "(c) --totals: no last caller line in [$output]"
expect_eq "$(grep -c -E '^ +[A-Za-z .0-9]+ : +-?[0-9]' <<<"$output")" \
  "$(grep -a -c -E ' : ' "$drive/SF/DISPLAY/BULLET8.BBS")" "(c) the rows shown (all but Total callers, and the last caller)"
grep -q -E '^          Position : byte [0-9]+ of the callers log$' <<<"$output" || fail "(c) --totals: no position in [$output]"
run_clogstat --totals --json
expect_eq "$status" 0 "(c) --totals --json exit status"
expect_eq "$(jq -c '[.totals[]]' <<<"$output")" \
  "$(tr -d '\r ' <"$work/CLOGHIST.DAT" | paste -sd, | sed 's/^/[/; s/$/]/')" "(c) --totals --json: the totals"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
expect_eq "$(snapshot)" "$before" "(c) the files after --totals"
sed -i '2s/.*/ 12345 \r/' "$work/CLOGHIST.DAT"  # edited by hand: the place no longer proves it
run_clogstat --totals
grep -q -x '          Position : none (CLOGHIST.POS does not prove CLOGHIST.DAT)' <<<"$output" ||
  fail "(c) --totals after an edit: [$output]"
grep -q -x '         1200 baud :  12345' <<<"$output" || fail "(c) --totals after an edit: the value"
rm "$work/CLOGHIST.DAT"
run_clogstat --totals
expect_eq "$status" 1 "(c) --totals without a state file"
expect_eq "$(cat "$drive/.stderr")" "clogstat: File not found: C:\\SF\\WORK\\CLOGHIST.DAT ($work/CLOGHIST.DAT)" "(c) its line"

# (d) Refused command lines: exit 2, no file touched.
fresh_board 6
config 'Harbour Light BBS'
run_clogstat
before=$(snapshot)
for arguments in "--html=web/a --html=web/b" "--html=web/a --text=./web/a" "--json=web/A --text=web/A" \
  "--text=SF/WORK/CLOGHIST.DAT" "--json=SF/WORK/cloghist.bad" "--html=SF/WORK/CLOGHIST.POS" \
  "--html=SF/WORK/CLOGSTAT.LCK" "--text=SF/WORK/CLOGHIST.BAD" "--json" "--totals --text=web/a" "--html="; do
  # shellcheck disable=SC2086
  run_clogstat $arguments
  expect_eq "$status" 2 "(d) $arguments: exit status"
  grep -q "; usage: clogstat" "$drive/.stderr" || fail "(d) $arguments: $(cat "$drive/.stderr")"
done
expect_eq "$(snapshot)" "$before" "(d) the files after refusals"

# (e) A copy over a bulletin or the log stops before the state is read; a
# copy that cannot be written stops after the bulletins, naming it.
ln -s ../SF/DISPLAY/BULLET8.CLR "$web/colour"  # the same file by another path
for target in SF/DISPLAY/BULLET8.BBS web/colour SF/WORK/CALLERS.LOG; do
  before=$(snapshot)
  run_clogstat --text="$target"
  expect_eq "$status" 1 "(e) --text=$target: exit status"
  grep -q "^clogstat: Bad file name: C:.*; --text=$target would replace it$" "$drive/.stderr" ||
    fail "(e) --text=$target: $(cat "$drive/.stderr")"
  expect_eq "$(snapshot)" "$before" "(e) --text=$target: the files"
done
rm -f "$drive/SF/DISPLAY"/*
run_clogstat --html=web/page.html --json=nosuch/stats.json
expect_eq "$status" 1 "(e) a copy in a missing folder: exit status"
expect_eq "$(cat "$drive/.stderr")" "clogstat: Path not found: nosuch/stats.json" "(e) its line"
[ -s "$drive/SF/DISPLAY/BULLET8.CLR" ] && [ -s "$web/page.html" ] || fail "(e) the bulletins and the page before it"
echo "publish: all cases passed"
