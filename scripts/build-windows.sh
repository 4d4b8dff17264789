#!/usr/bin/env bash
# Cross-builds the Windows program build-windows/clogstat.exe (static, x86-64)
# and its unit tests with mingw-w64, warnings as errors. Installs what it
# needs first: the mingw-w64 g++ (POSIX threads), wine to run the tests, and
# the GoogleTest sources, which it builds for Windows once.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(g++-mingw-w64-x86-64-posix wine wine64 googletest cmake ninja-build)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "build-windows: missing Debian packages: ${missing[*]}; as root run:" >&2
    echo "  apt-get update && apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "build-windows: installing ${missing[*]} (apt-get${as_root:+, through sudo})"
  "${as_root[@]}" apt-get update -qq >/dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

out=build-windows
toolchain=$PWD/cmake/mingw-w64.cmake
# wine keeps its prefix inside the build folder; its first start makes it.
export WINEPREFIX=$PWD/$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$out"

gtest=$PWD/$out/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$out/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=OFF \
    -Dgtest_disable_pthreads=OFF >/dev/null
  ninja -C "$out/googletest-build" install >/dev/null
fi

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOGSTAT_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
ninja -C "$out" clogstat clogstat_tests

# Nothing but the system's own DLLs.
allowed='^(KERNEL32|USER32|ADVAPI32|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'
strays=$(x86_64-w64-mingw32-objdump -p "$out/clogstat.exe" | sed -n 's/^\tDLL Name: //p' | grep -v -i -E "$allowed" || true)
if [ -n "$strays" ]; then
  echo "build-windows: clogstat.exe needs DLLs beyond the system's: $strays" >&2
  exit 1
fi
