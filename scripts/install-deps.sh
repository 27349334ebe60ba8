#!/usr/bin/env bash
# Installs what Skyvane needs to build, test and run its demo on Debian 12.
# Runs as root or through sudo; does nothing when everything is present.
set -euo pipefail

PACKAGES=(
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev
  qt6-svg-dev libgl-dev libsqlite3-dev libpq-dev cmake g++ make postgresql
  xvfb xauth x11-xserver-utils fonts-liberation fonts-dejavu-core sqlite3
  libuemf-dev
  dpkg-dev file # the package: CPack reads the programs' library needs
  qt6-httpserver-dev qt6-websockets-dev # the web server
  chromium # the web server's end-to-end test opens a display page
  iproute2 # network namespaces for the silent-server test
  clang-14 libfuzzer-14-dev libclang-rt-14-dev # the checked build: sanitizers and fuzz targets
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
