#!/usr/bin/env bash
# CI: builds the package from the test build, installs it on this machine,
# runs the installed programs once and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh)
echo "Package: $deb"
contents=$(dpkg-deb -c "$deb")
for f in usr/bin/skyvane usr/bin/meetsim usr/bin/skyvane-results usr/share/applications/skyvane.desktop \
    usr/share/icons/hicolor/scalable/apps/skyvane.svg usr/share/icons/hicolor/48x48/apps/skyvane.png \
    usr/share/man/man1/skyvane.1.gz usr/share/man/man1/meetsim.1.gz usr/share/man/man1/skyvane-results.1.gz; do
  grep -q " \./$f\$" <<<"$contents" || { echo "missing from the package: $f" >&2; exit 1; }
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
trap '$SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq skyvane >/dev/null' EXIT
# The installed programs, not the build's.
QT_QPA_PLATFORM=offscreen /usr/bin/skyvane --version
/usr/bin/skyvane-results --help >/dev/null
/usr/bin/meetsim --version
echo "Package installed, ran and is removed again"
