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
