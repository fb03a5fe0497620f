# CI's second pass: the whole build (program, tests, fuzz targets) with AddressSanitizer and
# UndefinedBehaviorSanitizer. Every finding is fatal: UBSan does not recover, ASan stops at the first
# error. scripts/test.sh builds it with clang, in its own build folder.
option(VESKTERM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# libFuzzer targets (clang only). With VESKTERM_SANITIZE the whole build carries the fuzzer's
# coverage instrumentation, so the targets link the project's libraries as they are.
option(VESKTERM_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(VESKTERM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VESKTERM_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VESKTERM_BUILD_FUZZERS needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT VESKTERM_SANITIZE)
    message(FATAL_ERROR "VESKTERM_BUILD_FUZZERS goes with VESKTERM_SANITIZE: a fuzzer finds what the sanitizers catch")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
