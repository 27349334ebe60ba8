#!/usr/bin/env bash
# CI's checked run: builds build-asan (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets), replays every fuzz corpus
# once as a regression test, then runs a short soak.
#   scripts/ci-soak-fuzz.sh [SOAK_MINUTES]   default 3
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-3}
scripts/install-deps.sh
start=$SECONDS
scripts/sanitize-build.sh
echo "build-asan: $(( SECONDS - start )) s"

start=$SECONDS
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  files=("$corpus"*)
  # Each file once, as its own run; a crash or a broken invariant fails CI.
  if ! "${ASAN_BUILD_DIR:-build-asan}/fuzz/fuzz_$name" -timeout=30 "${files[@]}" > "/tmp/fuzz-replay-$name.log" 2>&1; then
    cat "/tmp/fuzz-replay-$name.log"
    echo "fuzz corpus $name: FAILED" >&2
    exit 1
  fi
  echo "fuzz corpus $name: ${#files[@]} inputs replayed"
done
echo "corpus replay: $(( SECONDS - start )) s"

start=$SECONDS
SOAK_NO_BUILD=1 scripts/soak.sh "$minutes"
echo "soak: $(( SECONDS - start )) s"
