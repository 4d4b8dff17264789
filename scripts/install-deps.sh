#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that the build, the tests, the
# Debian package and the sample board need, those that are missing only, and
# says which it installs. Runs apt-get directly as root, through sudo
# otherwise; stops with a message when neither can be done.
set -euo pipefail
packages=(
  cmake ninja-build g++                   # the build
  libgtest-dev                            # the unit tests
  clang libclang-rt-14-dev                # the sanitizer and fuzzing builds
  clang-format                            # scripts/check-format.sh
  libbenchmark-dev                        # the micro-benchmarks
  tmux python3 ansilove                   # end-to-end tests of the console and the colour bulletin
  strace                                  # end-to-end tests of a run ended at each rename
  man-db groff-base bsdextrautils         # the man page's checks (man, groff, col)
  dpkg-dev file lintian                   # cpack -G DEB (dpkg-shlibdeps, file) and its checks
  chromium jq                             # the web page in a browser, the JSON copy
)
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "install-deps: no dpkg-query or apt-get here (not a Debian host?); install these by hand: ${packages[*]}" >&2
  exit 1
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
  how="as root"
elif command -v sudo >/dev/null; then
  as_root=(sudo)
  how="through sudo"
else
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: installing them needs root, and sudo is not installed; run as root:" >&2
  echo "  apt-get update && apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]} (apt-get, $how)"
log=$(mktemp "${TMPDIR:-/tmp}/clogstat-install-deps.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -qq &&
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "install-deps: apt-get failed (its last lines are above)" >&2
  exit 1
fi
