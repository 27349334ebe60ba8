#!/usr/bin/env bash
# Builds the checked tree build-asan (or $ASAN_BUILD_DIR) with clang:
# AddressSanitizer and UndefinedBehaviorSanitizer everywhere, the libFuzzer
# targets of tests/fuzz, and only what the soak and the fuzzers run
# (skyvane, meetsim, fuzz_all); never the test suite. ccache when present.
#   scripts/sanitize-build.sh            skyvane, meetsim and every fuzz target
#   scripts/sanitize-build.sh TARGET...  just those
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ASAN_BUILD_DIR:-build-asan}
cc=${SANITIZE_CC:-clang-14}
cxx=${SANITIZE_CXX:-clang++-14}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
fi
generator=()
command -v ninja >/dev/null && [ ! -f "$dir/Makefile" ] && generator=(-G Ninja)
# Debug keeps the assertions of our code and Qt's inline headers on; the
# sanitizer options set -O1.
cmake -S . -B "$dir" "${generator[@]}" "${launcher[@]}" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug \
  -DSKYVANE_SANITIZE=ON -DSKYVANE_FUZZ=ON -DSKYVANE_BUILD_TESTS=OFF >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(skyvane meetsim fuzz_all)
cmake --build "$dir" -j"${JOBS:-$(nproc)}" --target "${targets[@]}"
