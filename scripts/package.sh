#!/usr/bin/env bash
# Builds the Debian package build/skyvane_VERSION_amd64.deb with CPack: the
# programs skyvane, meetsim and skyvane-results, the desktop entry, the icon
# and the manual pages. Reuses an existing build in ${BUILD_DIR:-build}
# (after scripts/test.sh nothing is compiled again).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
scripts/install-deps.sh >&2
scripts/build.sh >&2
cd "$BUILD_DIR"
cpack -G DEB >/dev/null
deb=$(ls -t skyvane_*_amd64.deb | head -1)
echo "$PWD/$deb"
