#!/usr/bin/env bash
# Builds the Debian package of Plenvox from a clean build in build-package/
# (the program, its helper, the manuals and the icon; no tests, no
# benchmarks) and prints the package file's path as its last line.
# Install it with:  sudo apt-get install ./build-package/plenvox_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build and the packaging need (only what is missing).
./scripts/setup.sh --no-build

BUILD=build-package
rm -rf "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLENVOX_BUILD_TESTS=OFF -DPLENVOX_BUILD_BENCH=OFF -DPLENVOX_BUILD_FUZZ=OFF
cmake --build "$BUILD" -j"$(nproc)"
desktop-file-validate package/plenvox.desktop
(cd "$BUILD" && cpack -G DEB)

shopt -s nullglob
made=("$BUILD"/plenvox_*.deb)
if [ ${#made[@]} -ne 1 ]; then
  echo "package.sh: expected one package in $BUILD, found ${#made[@]}" >&2
  exit 1
fi
realpath "${made[0]}"
