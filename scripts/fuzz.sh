#!/usr/bin/env bash
# Runs one fuzz target for real: scripts/fuzz.sh TARGET MINUTES
# TARGET is a target of tests/fuzz with or without "fuzz_" (entry, picture,
# ...). It starts from the target's corpus in tests/fuzz/corpus/ and keeps
# what it learns in .fuzz/TARGET/corpus (not in the repository); an input
# that fails is written to .fuzz/TARGET/ as crash-*, leak-*, timeout-* or
# oom-*. Reproduce one with: build-asan/fuzz/fuzz_TARGET FILE
# Add an input worth keeping to tests/fuzz/corpus/TARGET/, so every CI run
# replays it. Extra arguments go to libFuzzer (for example -jobs=2).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh TARGET MINUTES [libFuzzer options]" >&2; exit 2; }
name=${1#fuzz_}
minutes=$2
shift 2
seeds=tests/fuzz/corpus/$name
[ -d "$seeds" ] || { echo "no fuzz target '$name' (no $seeds)" >&2; exit 2; }
build=${ASAN_BUILD_DIR:-build-asan}
[ "${FUZZ_NO_BUILD:-0}" = 1 ] || scripts/sanitize-build.sh "fuzz_$name"
out=.fuzz/$name
mkdir -p "$out/corpus"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
exec "$build/fuzz/fuzz_$name" -max_total_time=$(( minutes * 60 )) -timeout=10 -rss_limit_mb=3072 \
  -print_final_stats=1 -artifact_prefix="$out/" "$@" "$out/corpus" "$seeds"
