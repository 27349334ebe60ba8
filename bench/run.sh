#!/usr/bin/env bash
# Runs the feed benchmark on both engines and prints its tables.
#   bench/run.sh [bench_feed options]     e.g. bench/run.sh --sizes 1000,100000 --runs 3
# Builds first; starts a throwaway PostgreSQL server on 127.0.0.1 and stops it
# at the end. Scratch files go to a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
work=$(mktemp -d -t skyvane-bench.XXXXXX)
pgdir="$work/pg"
cleanup() { scripts/pg-server.sh stop "$pgdir" || true; rm -rf "$work" 2>/dev/null || sudo rm -rf "$work"; }
trap cleanup EXIT
server=$(scripts/pg-server.sh start "$pgdir")
export PGUSER=postgres
mkdir -p "$work/sqlite"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(date -u +%Y-%m-%d)" >&2
"${BUILD_DIR:-build}/bench/bench_feed" --sqlite-dir "$work/sqlite" --pg "$server" "$@"
