#!/usr/bin/env bash
# clogstat installed as a sysop installs it:
#  (a) a build without the tests (BUILD_TESTING=OFF) needs no test library,
#      and `cmake --install --prefix` puts the program, its man page (no
#      warning from man) and the README with the scheduling examples in
#      place, the examples naming the installed program;
#  (b) the systemd units pass `systemd-analyze verify`, and the service
#      scores 2.0 or better in `systemd-analyze security`, where it is
#      installed; the service names no board: its drop-in board.conf does,
#      one path for the mount, the drive and the folder it may write;
#  (c) `cpack -G DEB` makes a package with a maintainer, a description, a
#      section and the libraries it needs, holding the same files under /usr
#      with its copyright and changelog, which lintian passes without an
#      error, a warning or a hardening tag;
#  (d) the package unpacked into a scratch root runs on a copy of the sample
#      board, and its crontab line and service keep clogstat's exit status
#      and both its output streams.
source "$(dirname "$0")/lib.sh"
need_tools cmake ninja cpack dpkg-deb dpkg-shlibdeps file man groff lexgrog lintian
source_dir=$(realpath "$(dirname "$0")/../..")
build=$drive/build
prefix=$drive/prefix
root=$drive/root
version=$("$clogstat" --version)

# Runs a step quietly; on failure shows the end of what it said.
step() {
  local what=$1
  shift
  "$@" >"$drive/step.log" 2>&1 || fail "$what failed: $(tail -n 30 "$drive/step.log")"
}

# (a) Build without the tests, install under a prefix.
step "configure" cmake -S "$source_dir" -B "$build" -G Ninja -DBUILD_TESTING=OFF
grep -q -E '^(GTest|benchmark)_DIR:' "$build/CMakeCache.txt" &&
  fail "a build without the tests looked for GoogleTest or Google Benchmark"
step "build" ninja -C "$build" clogstat
step "install" cmake --install "$build" --prefix "$prefix"
expect_eq "$("$prefix/bin/clogstat" --version)" "$version" "installed clogstat --version"
docs=$prefix/share/doc/clogstat
for file in share/man/man1/clogstat.1 share/doc/clogstat/README.md; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done

# The man page renders without a single warning, whatever the width, and
# says what a sysop looks it up for.
check_man_page() {
  local page=$1 width warnings
  for width in 80 60; do
    warnings=$(MANWIDTH=$width man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns at width $width about $page: $warnings"
  done
  warnings=$( (zcat -f "$page" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8) 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
  [[ "$(lexgrog "$page")" == *': "clogstat - '* ]] || fail "$page: no NAME line for whatis"
  local text
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  local word
  for word in CLOGSTAT_DRIVE_C CLOGHIST.DAT CLOGHIST.POS CLOGHIST.BAD CLOGSTAT.LCK CALLERS.LOG \
    'EXIT STATUS' DIAGNOSTICS ENVIRONMENT EXAMPLES cron systemd "$version"; do
    [[ "$text" == *"$word"* ]] || fail "$page does not mention $word"
  done
}
check_man_page "$prefix/share/man/man1/clogstat.1"

# The examples name the program as installed, run it directly (an exit
# status through no shell that could mask it) and let both streams reach
# the journal or the mail.
check_examples() {
  local dir=$1 program=$2 service=$1/clogstat.service board=$1/board.conf setting
  for file in clogstat.service clogstat.timer crontab board.conf; do [ -s "$dir/$file" ] || fail "no example $file in $dir"; done
  expect_eq "$(grep '^ExecStart=' "$service")" "ExecStart=$program" "$service: ExecStart"
  expect_eq "$(grep '^Type=' "$service")" "Type=oneshot" "$service: Type"
  grep -q '^User=.' "$service" || fail "$service: no dedicated user"
  for setting in ProtectSystem=strict ProtectHome=yes PrivateTmp=yes PrivateDevices=yes \
    PrivateNetwork=yes NoNewPrivileges=yes CapabilityBoundingSet= RestrictAddressFamilies=none \
    SystemCallFilter=@system-service UMask=0002; do
    grep -q -x "$setting" "$service" || fail "$service: no $setting"
  done
  grep -q '^MemoryMax=[0-9]' "$service" || fail "$service: no MemoryMax"
  ! grep -q '/srv/bbs' <(grep -v '^#' "$service") || fail "$service names a board: $(grep /srv "$service")"
  expect_eq "$(grep -v '^#' "$board" | grep -o '/srv/bbs/[a-z]*' | sort -u)" /srv/bbs/dosc "$board: the board's paths"
  for setting in RequiresMountsFor= Environment=CLOGSTAT_DRIVE_C= ReadWritePaths=; do
    grep -q -x "$setting/srv/bbs/dosc" "$board" || fail "$board: no $setting for the board"
  done
  ! grep -q -E '^(SuccessExitStatus|StandardOutput=null|StandardError=null)' "$service" ||
    fail "$service hides a stop"
  grep -q '^OnCalendar=' "$dir/clogstat.timer" || fail "$dir/clogstat.timer: no OnCalendar"
  grep -q '^WantedBy=timers.target' "$dir/clogstat.timer" || fail "$dir/clogstat.timer: not enabled by timers.target"
  expect_eq "$(grep -c -E '^[0-9*]' "$dir/crontab")" 1 "$dir/crontab: job lines"
  [[ "$(grep -E '^[0-9*]' "$dir/crontab")" == *" $program" ]] || fail "$dir/crontab: the job does not end by running $program"
}
check_examples "$docs/examples" "$prefix/bin/clogstat"

# (b) Verified as systemd reads them; their Documentation= names the page.
if command -v systemd-analyze >/dev/null; then
  verified=$(cd "$docs/examples" && MANPATH=$prefix/share/man \
    systemd-analyze verify clogstat.service clogstat.timer 2>&1) || fail "systemd-analyze verify: $verified"
  [ -z "$verified" ] || fail "systemd-analyze verify: $verified"
  # The service with its board, as systemd reads the two.
  mkdir -p "$drive/units"
  cat "$docs/examples/clogstat.service" "$docs/examples/board.conf" >"$drive/units/clogstat.service"
  exposure=$(systemd-analyze security --offline=yes --no-pager "$drive/units/clogstat.service" 2>&1 |
    sed -n 's/.*Overall exposure level for clogstat.service: \([0-9.]*\).*/\1/p')
  [ -n "$exposure" ] || fail "systemd-analyze security gave no score"
  awk -v score="$exposure" 'BEGIN { exit !(score <= 2.0) }' ||
    fail "systemd-analyze security: exposure $exposure, more than 2.0"
else
  echo "SKIP: systemd-analyze is not installed, so the systemd units were not verified or scored"
fi

# (c) The Debian package.
step "cpack" bash -c "cd '$build' && cpack -G DEB"
debs=("$build"/clogstat_*.deb)
expect_eq "${#debs[@]}" 1 "packages made"
deb=${debs[0]}
[ -s "$deb" ] || fail "cpack made no .deb"
for field in Maintainer Description Section; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "package has no $field"
done
[[ "$(dpkg-deb -f "$deb" Maintainer)" == *'<'*'@'*'>' ]] || fail "maintainer without an address"
[[ "$(dpkg-deb -f "$deb" Version)" == "${version#clogstat }" ]] || fail "package version $(dpkg-deb -f "$deb" Version)"
[[ "$(dpkg-deb -f "$deb" Depends)" == *libc6* ]] || fail "no libraries found for Depends: $(dpkg-deb -f "$deb" Depends)"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/bin/clogstat usr/share/man/man1/clogstat.1.gz usr/share/doc/clogstat/README.md \
  usr/share/doc/clogstat/copyright usr/share/doc/clogstat/changelog.gz \
  usr/share/doc/clogstat/examples/clogstat.service usr/share/doc/clogstat/examples/clogstat.timer \
  usr/share/doc/clogstat/examples/crontab usr/share/doc/clogstat/examples/board.conf; do
  grep -q -x "./$file" <<<"$contents" || fail "package lacks $file: $contents"
done
# lintian as Debian runs it: no error, warning or hardening tag.
lintian -I "$deb" >"$drive/lintian.log" 2>&1 || fail "lintian: $(cat "$drive/lintian.log")"
! grep -E '^[EW]: |hardening' "$drive/lintian.log" || fail "lintian: $(cat "$drive/lintian.log")"

# (d) Unpacked into a scratch root, as dpkg would put it in /.
dpkg -x "$deb" "$root"
program=$root/usr/bin/clogstat
expect_eq "$("$program" --version)" "$version" "packaged clogstat --version"
check_man_page "$root/usr/share/man/man1/clogstat.1.gz"
check_examples "$root/usr/share/doc/clogstat/examples" /usr/bin/clogstat
doc=$root/usr/share/doc/clogstat
grep -q '^License: Expat$' "$doc/copyright" && grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$doc/copyright" ||
  fail "copyright not in the machine-readable form: $(head -3 "$doc/copyright")"
expect_eq "$(zcat "$doc/changelog.gz" | head -n 1)" "clogstat (${version#clogstat }) unstable; urgency=medium" \
  "the changelog's first entry"
zcat "$doc/changelog.gz" | grep -q -x " -- $(dpkg-deb -f "$deb" Maintainer)  [A-Z][a-z][a-z], [0-9]* [A-Z][a-z][a-z] 20[0-9][0-9] 00:00:00 +0000" ||
  fail "the changelog is not signed by the maintainer: $(zcat "$doc/changelog.gz")"

# The crontab line that the README and the man page show is the packaged one.
job=$(grep -E '^[0-9*]' "$root/usr/share/doc/clogstat/examples/crontab")
expect_eq "$(sed -n '/^```cron$/,/^```$/p' "$source_dir/README.md" | grep -E '^[0-9*]')" "$job" "README's crontab line"
expect_eq "$(MANWIDTH=200 man -l "$root/usr/share/man/man1/clogstat.1.gz" 2>/dev/null | col -b |
  sed -n 's/^ *\([0-9*][0-9*]* [0-9*][0-9*]* [0-9*].*\)$/\1/p')" "$job" "the man page's crontab line"

# A copy of the sample board as drive C:, run as cron runs it: nothing on
# either stream, exit status 0, the bulletins the project's own build makes.
sample_board() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -r "$source_dir/sample/SF" "$1/"
}
sample_board "$drive/reference"
(cd "$drive/reference" && CLOGSTAT_DRIVE_C="$drive/reference" "$clogstat" </dev/null >/dev/null 2>&1) ||
  fail "the project's build stopped on the sample board"

# Runs the crontab's job or the service's command for the board in $1, as
# cron or systemd would (their environment alone, no terminal); sets
# $status, and the streams in $1.out and $1.err.
examples=$root/usr/share/doc/clogstat/examples
run_job() {
  local board=$1 how=$2 command
  status=0
  if [ "$how" = cron ]; then
    command=$(grep -E '^[0-9*]' "$examples/crontab" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; print }')
    command=${command//\/srv\/bbs\/dosc/$board}
    command=${command//\/usr\/bin\/clogstat/$program}
    (cd "$board" && env -i PATH=/usr/bin:/bin HOME="$board" SHELL=/bin/sh sh -c "$command") \
      </dev/null >"$board.out" 2>"$board.err" || status=$?
  else
    local environment=()
    mapfile -t environment < <(sed -n 's/^Environment=//p' "$examples/clogstat.service" "$examples/board.conf")
    environment=("${environment[@]//\/srv\/bbs\/dosc/$board}")
    command=$(sed -n 's/^ExecStart=//p' "$examples/clogstat.service")
    (cd / && env -i PATH=/usr/bin:/bin "${environment[@]}" "$root$command") \
      </dev/null >"$board.out" 2>"$board.err" || status=$?
  fi
}
for how in cron systemd; do
  board=$drive/$how
  sample_board "$board"
  run_job "$board" "$how"
  expect_eq "$status" 0 "$how job on the sample board: exit status"
  [ ! -s "$board.out" ] && [ ! -s "$board.err" ] ||
    fail "$how job on the sample board said something: $(cat "$board.out" "$board.err")"
  for file in DISPLAY/BULLET8.BBS DISPLAY/BULLET8.CLR WORK/CLOGHIST.DAT WORK/CLOGSTAT.CFG; do
    cmp -s "$board/SF/$file" "$drive/reference/SF/$file" || fail "$how job: $file differs from the project's build"
  done

  # A board whose display directory is missing: the job ends with the
  # program's own status 1 and both its streams, stop report included, as
  # when the sysop runs the program by hand.
  for copy in "$board" "$board-by-hand"; do
    sample_board "$copy"
    printf '0000000\r\nTest Board\r\nC:\\SF\\WORK\r\nC:\\SF\\NEWS\r\nBULLET8.BBS\r\nBULLET8.CLR\r\n' \
      >"$copy/SF/WORK/CLOGSTAT.CFG"
  done
  run_job "$board" "$how"
  expect_eq "$status" 1 "$how job that stops: exit status"
  grep -q -a '^Path not found in line No line number in module CLOG_108 at address ' "$board.out" ||
    fail "$how job that stops: no stop report in $(cat -v "$board.out")"
  by_hand=0
  (cd "$board-by-hand" && CLOGSTAT_DRIVE_C="$board-by-hand" "$program" </dev/null \
    >"$board-by-hand.out" 2>"$board-by-hand.err") || by_hand=$?
  expect_eq "$by_hand" 1 "run by hand that stops: exit status"
  for stream in out err; do
    expect_eq "$(sed "s|$board-by-hand|BOARD|g; s/address [0-9A-F:]*/address/" "$board-by-hand.$stream")" \
      "$(sed "s|$board|BOARD|g; s/address [0-9A-F:]*/address/" "$board.$stream")" \
      "$how job that stops: standard $stream"
  done
done
echo "install_package: all checks passed"
