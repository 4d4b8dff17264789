#!/usr/bin/env bash
# Links, nodes and owners on a real board, as another account that can
# write into the board's folders (a door, a second user) or a careless sysop
# leaves them. Nothing outside the drive is ever written, no node is ever
# replaced, and every refusal stops the run with status 1 and a line that
# names the file and says why:
#  (a) a link to a FIFO or a character device at each name the program
#      reads, writes or locks: the node stays a node;
#  (b) the lock file as a directory or a FIFO;
#  (c) as root: links of another user's that lead outside the drive, at
#      each name and at a folder on the way; one that stays inside is
#      followed; a copy named by host path follows no link of another
#      user's at all;
#  (d) as root: another user's lock file of mode 0600 stops that user's run;
#  (e) as root: a run by hand on a board of the board's user leaves files
#      that user owns, so the nightly run as that user goes on;
#  (f) a lock held by another run: a run by hand says once on its terminal
#      that it waits, then goes on; one that waits longer than 60 seconds
#      stops.
# The root cases say SKIP when the test does not run as root.
source "$(dirname "$0")/lib.sh"
excerpt="$(dirname "$0")/../../sample/SF/WORK/CALLERS.LOG"
work=$drive/SF/WORK
display=$drive/SF/DISPLAY
outside=$(mktemp -d "${TMPDIR:-/tmp}/clogstat-outside.XXXXXX")
trap 'rm -rf "$drive" "$outside"' EXIT
chmod 755 "$drive" "$outside"
user=nobody
group=$(id -gn nobody 2>/dev/null || echo nogroup)

fresh_board() {
  rm -rf "$drive/SF"
  mkdir -p "$work" "$display"
  cp "$excerpt" "$work/CALLERS.LOG"
}
stderr() { cat "$drive/.stderr"; }
expect_stop() {  # message, cause pattern, what
  expect_eq "$status" 1 "$3: exit status"
  [[ "$output" == $'\r\n'"$1 in line No line number in module CLOG_108 at address "* ]] ||
    fail "$3: stop report [$output]"
  [[ "$(stderr)" == clogstat:\ "$1":\ *"$2"* ]] || fail "$3: standard error [$(stderr)]"
}
# Runs as the board's user; sets $status and $output.
run_as_user() {
  status=0
  output=$(cd "$drive" && setpriv --reuid="$user" --regid="$group" --clear-groups \
    "$clogstat" "$@" </dev/null 2>"$drive/.stderr") || status=$?
}
as_root() { [ "$(id -u)" -eq 0 ]; }
nodes=(fifo)
as_root && nodes+=(device)
make_node() {  # kind, path
  rm -f "$2"
  if [ "$1" = fifo ]; then mkfifo "$2"; else mknod "$2" c 1 3; fi
}
is_node() { if [ "$1" = fifo ]; then [ -p "$2" ]; else [ -c "$2" ]; fi; }

# (a) Each name behind a link of the sysop's (followed: it is trusted) to a
# node in a scratch folder; the board has run once, so every file is there.
for name in SF/WORK/CLOGSTAT.CFG SF/WORK/CLOGHIST.DAT SF/WORK/CLOGHIST.POS SF/WORK/CLOGSTAT.LCK \
  SF/DISPLAY/BULLET8.BBS SF/DISPLAY/BULLET8.CLR; do
  for kind in "${nodes[@]}"; do
    fresh_board
    run_clogstat
    expect_eq "$status" 0 "(a) the run before"
    make_node "$kind" "$outside/node"
    rm "$drive/$name"
    ln -s "$outside/node" "$drive/$name"
    run_clogstat
    expect_stop "Path/File access error" "$outside/node is a" "(a) $name to a $kind"
    [[ "$(stderr)" == *"(${drive}/${name})"* ]] || fail "(a) $name: the file is not named: $(stderr)"
    is_node "$kind" "$outside/node" || fail "(a) $name: the $kind was replaced"
    [ -L "$drive/$name" ] || fail "(a) $name: the link was replaced"
    find "$drive/SF" -name '*.clogstat-*' | grep -q . && fail "(a) $name: a temporary file stayed"
  done
done

# (b) The lock file that cannot hold a lock stops the run before it reads
# anything; nothing else is written.
for kind in directory fifo; do
  fresh_board
  if [ "$kind" = directory ]; then mkdir "$work/CLOGSTAT.LCK"; else mkfifo "$work/CLOGSTAT.LCK"; fi
  run_clogstat
  expect_stop "Path/File access error" "CLOGSTAT.LCK is a" "(b) the lock as a $kind"
  [[ "$(stderr)" == *": C:\\SF\\WORK\\CLOGSTAT.LCK ($work/CLOGSTAT.LCK)"* ]] ||
    fail "(b) the lock as a $kind: not named: $(stderr)"
  expect_eq "$(cd "$work" && ls | paste -sd' ')" "CALLERS.LOG CLOGSTAT.LCK" "(b) $kind: the files"
done

if ! as_root; then
  echo "SKIP: links of another user's, owners and modes: these cases need root (lchown, setpriv)"
else
  # (c) A link that another user owns and that leads outside the drive is
  # refused wherever it stands; the file it names keeps its bytes.
  for name in SF/WORK/CLOGSTAT.CFG SF/WORK/CLOGHIST.DAT SF/WORK/CLOGHIST.POS SF/WORK/CLOGHIST.BAD \
    SF/WORK/CLOGSTAT.LCK SF/DISPLAY/BULLET8.BBS SF/DISPLAY/BULLET8.CLR SF/DISPLAY; do
    fresh_board
    run_clogstat
    [ "$name" = SF/WORK/CLOGHIST.BAD ] && printf 'not numbers\r\n' >"$work/CLOGHIST.DAT"
    printf 'victim' >"$outside/victim"
    rm -rf "${drive:?}/$name"
    if [ "$name" = SF/DISPLAY ]; then
      mkdir -p "$outside/display"
      ln -s "$outside/display" "$drive/$name"
    else
      ln -s "$outside/victim" "$drive/$name"
    fi
    chown -h "$user" "$drive/$name"
    run_clogstat
    expect_stop "Path/File access error" "is a link of another user's that leads outside the board" \
      "(c) $name"
    expect_eq "$(cat "$outside/victim")" victim "(c) $name: the file outside"
    [ -z "$(ls "$outside/display" 2>/dev/null)" ] || fail "(c) $name: written into the folder outside"
    rm -rf "$outside/display"
  done
  # Inside the drive it is followed, and it stays a link.
  fresh_board
  ln -s ../WORK/plain.txt "$display/BULLET8.BBS"
  chown -h "$user" "$display/BULLET8.BBS"
  run_clogstat
  expect_eq "$status" 0 "(c) a link inside the drive"
  [ -L "$display/BULLET8.BBS" ] && [ -s "$work/plain.txt" ] || fail "(c) the link inside was not followed"

  # A copy named by host path lies outside every drive: no link of another
  # user's leads to it, even one into the drive; root's own is followed.
  fresh_board
  mkdir -p "$outside/web" "$display/web"
  ln -s "$display/web" "$outside/foreign"
  chown -h "$user" "$outside/foreign"
  run_clogstat --text="$outside/foreign/stats.txt"
  expect_stop "Path/File access error" "$outside/foreign is a link of another user's, which a copy does not follow" \
    "(c) a copy through another user's link"
  [ -z "$(ls "$display/web")" ] || fail "(c) the copy went through another user's link"
  ln -s "$outside/web" "$outside/own"
  run_clogstat --text="$outside/own/stats.txt"
  expect_eq "$status" 0 "(c) a copy through root's link: $(stderr)"
  [ -s "$outside/web/stats.txt" ] || fail "(c) the copy through root's link is missing"

  # (d) Root's lock file of mode 0600: the board's user cannot hold it.
  fresh_board
  chown -R "$user:$group" "$drive/SF"
  : >"$work/CLOGSTAT.LCK"
  chmod 600 "$work/CLOGSTAT.LCK"
  run_as_user
  expect_stop "Permission denied" "the lock file cannot be opened" "(d) root's lock file"
  [[ "$(stderr)" == *": C:\\SF\\WORK\\CLOGSTAT.LCK ($work/CLOGSTAT.LCK)"* ]] ||
    fail "(d) the lock file is not named: $(stderr)"
  [ ! -e "$work/CLOGHIST.DAT" ] || fail "(d) a run without the lock wrote the state"

  # (e) A run by hand as root on the board of its user: every file it makes
  # or replaces is the user's, a replaced one keeps its mode, the lock is
  # 0666 less the umask; then the nightly run as the user goes on.
  fresh_board
  chown -R "$user:$group" "$drive/SF"
  run_as_user
  expect_eq "$status" 0 "(e) the user's first run"
  chmod 640 "$display/BULLET8.BBS"
  rm "$work/CLOGSTAT.LCK" "$work/CLOGHIST.POS"
  status=0
  output=$(cd "$drive" && umask 002 && "$clogstat" </dev/null 2>"$drive/.stderr") || status=$?
  expect_eq "$status" 0 "(e) the run as root"
  for file in "$work"/* "$display"/*; do
    expect_eq "$(stat -c %U:%G "$file")" "$user:$group" "(e) the owner of ${file#"$drive"/}"
  done
  expect_eq "$(stat -c %a "$display/BULLET8.BBS")" 640 "(e) the replaced bulletin's mode"
  expect_eq "$(stat -c %a "$work/CLOGSTAT.LCK")" 664 "(e) the lock file's mode"
  run_as_user
  expect_eq "$status" 0 "(e) the user's run after root's: $(stderr)"
fi

# (f) Another run holds the lock for a moment; a run by hand (standard
# error a terminal) says so once and goes on when the lock is free.
fresh_board
: >"$work/CLOGSTAT.LCK"
flock "$work/CLOGSTAT.LCK" sleep 1 &
holder=$!
wait_until "the lock held" bash -c "! flock -n '$work/CLOGSTAT.LCK' true"
status=0
(cd "$drive" && script -qec "'$clogstat' >/dev/null" "$drive/.terminal" >/dev/null) || status=$?
wait "$holder" || true
expect_eq "$status" 0 "(f) the run that waited"
expect_eq "$(grep -c 'another run holds the lock; waiting up to 60 seconds' "$drive/.terminal")" 1 \
  "(f) the note on the terminal"
[ -s "$work/CLOGHIST.DAT" ] || fail "(f) the run that waited wrote no state"

# Another run holds the lock past the wait of 60 seconds.
fresh_board
: >"$work/CLOGSTAT.LCK"
flock "$work/CLOGSTAT.LCK" sleep 75 &
holder=$!
wait_until "the lock held" bash -c "! flock -n '$work/CLOGSTAT.LCK' true"
run_clogstat
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
expect_stop "Permission denied" "another run holds the lock" "(f) the lock held"
expect_eq "$(stderr)" "clogstat: Permission denied: C:\\SF\\WORK\\CLOGSTAT.LCK ($work/CLOGSTAT.LCK); another run holds the lock and did not end within the wait" "(f) standard error"
expect_eq "$(cd "$work" && ls | paste -sd' ')" "CALLERS.LOG CLOGSTAT.LCK" "(f) nothing written"
echo "links_and_owners: all cases passed"
