# Checked builds for the soak and the fuzz targets (scripts/sanitize-build.sh
# makes build-asan with both; clang only, as libFuzzer is clang's).
#
# SKYVANE_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target. Undefined behaviour aborts instead of printing and going on, so a
# soak or fuzz run cannot pass over it. -O1 keeps the stacks readable at a
# bearable speed.
#
# SKYVANE_FUZZ: the libFuzzer targets of tests/fuzz. The libraries get the
# coverage instrumentation (fuzzer-no-link) so the fuzzer sees their
# branches; only the fuzz targets link libFuzzer's main.
option(SKYVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SKYVANE_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(SKYVANE_SANITIZE OR SKYVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SKYVANE_SANITIZE and SKYVANE_FUZZ need clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
endif()

if(SKYVANE_SANITIZE)
  set(_sv_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_sv_sanitizers} -O1 -g)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SKYVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
