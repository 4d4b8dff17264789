#!/usr/bin/env bash
# --help and --version answer and touch no file.
source "$(dirname "$0")/lib.sh"
mkdir -p "$drive/SF/WORK" "$drive/SF/DISPLAY"
for flag in --help --version; do
  run_clogstat "$flag"
  expect_eq "$status" 0 "$flag exit status"
  [ -n "$output" ] || fail "$flag printed nothing"
  [ -z "$(find "$drive/SF" -type f)" ] || fail "$flag wrote a file"
done
[[ "$output" == clogstat\ * ]] || fail "--version: $output"
run_clogstat -h
expect_eq "$status" 0 "-h exit status"
[[ "$output" == Usage:* ]] || fail "-h: $output"
# A text that cannot be written is a failure, not a silent success.
for flag in --help --version; do
  status=0
  (cd "$drive" && "$clogstat" "$flag" >/dev/full 2>/dev/null) || status=$?
  expect_eq "$status" 1 "$flag to a full device: exit status"
done
[ -z "$(find "$drive/SF" -type f)" ] || fail "a flag wrote a file"
