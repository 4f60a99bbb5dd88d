#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds into build/.
#   --tests     also what only the tests use
#   --no-build  only installs (scripts/package.sh builds a folder of its own)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libgl-dev
  libsqlite3-dev libjpeg-dev libsodium-dev libxlsxwriter-dev libzip-dev libexpat1-dev libfreexl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libx11-dev libxcb1-dev libxtst-dev
  fonts-wqy-microhei qt6-translations-l10n
  # The Debian package (cpack, scripts/package.sh and its test): dpkg-shlibdeps
  # computes its dependencies, desktop-file-validate checks its menu entry.
  dpkg-dev file desktop-file-utils
)

# With --tests: what only the tests use, without the packages it merely
# recommends. LibreOffice's headless Calc opens the exported workbooks in the
# report tests (they fall back to the program's own reader without it).
# poppler's pdftotext and pdfimages read the built user manuals back. Xvfb,
# openbox and xprop give the tests of stacking and focus a real desktop.
TEST_PACKAGES=(libreoffice-calc-nogui poppler-utils xvfb xfonts-base openbox x11-utils)

# install_missing "<apt-get options>" package...: installs those not installed.
install_missing() {
  local options="$1"
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local SUDO=""
    if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $options "${missing[@]}"
  fi
}

TESTS=0
BUILD=1
for arg in "$@"; do
  case "$arg" in
    --tests) TESTS=1 ;;
    --no-build) BUILD=0 ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

install_missing "" "${PACKAGES[@]}"
if [ "$TESTS" = 1 ]; then
  install_missing "--no-install-recommends" "${TEST_PACKAGES[@]}"
fi

if [ "$BUILD" = 1 ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j"$(nproc)"
fi
