#!/usr/bin/env bash
# Installs the dependencies, builds Skyvane and runs every test, the
# PostgreSQL ones against a throwaway server on 127.0.0.1 that is stopped
# again at the end, even on failure. Extra arguments go to ctest
# (for example: scripts/test.sh -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh
scripts/build.sh

pgdir=$(mktemp -d -t skyvane-pg.XXXXXX)
cleanup() { "$root/scripts/pg-server.sh" stop "$pgdir" || true; rm -rf "$pgdir" 2>/dev/null || sudo rm -rf "$pgdir"; }
trap cleanup EXIT
SKYVANE_PG_ADDRESS=$(scripts/pg-server.sh start "$pgdir")
export SKYVANE_PG_ADDRESS PGUSER=postgres
echo "PostgreSQL test server at $SKYVANE_PG_ADDRESS"

cd "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"$(nproc)" "$@"
