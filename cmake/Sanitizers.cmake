# Sanitizer builds. VESTREL_SANITIZE=address builds everything with
# AddressSanitizer + UndefinedBehaviorSanitizer, VESTREL_SANITIZE=thread with
# ThreadSanitizer. Each belongs in a build folder of its own.
set(VESTREL_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address (ASan + UBSan) or thread (TSan)")
set_property(CACHE VESTREL_SANITIZE PROPERTY STRINGS "" address thread)

# The pixel kernels are compiled twice and picked by an ifunc resolver at load
# time, before TSan has set itself up; TSan programs crash in that resolver.
option(VESTREL_CPU_DISPATCH "Compile the pixel kernels for AVX2 too and pick at load time" ON)
if(VESTREL_SANITIZE STREQUAL "thread")
  set(VESTREL_CPU_DISPATCH OFF CACHE BOOL "" FORCE)
endif()
if(NOT VESTREL_CPU_DISPATCH)
  add_compile_definitions(VESTREL_NO_CPU_DISPATCH)
endif()

if(VESTREL_SANITIZE STREQUAL "address")
  set(_vestrel_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(VESTREL_SANITIZE STREQUAL "thread")
  set(_vestrel_sanitize_flags -fsanitize=thread)
elseif(NOT VESTREL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VESTREL_SANITIZE must be empty, address or thread, not '${VESTREL_SANITIZE}'")
endif()

if(_vestrel_sanitize_flags)
  add_compile_options(${_vestrel_sanitize_flags} -fno-omit-frame-pointer)
  add_link_options(${_vestrel_sanitize_flags})
endif()

# libFuzzer programs (tests/fuzz), clang only; everything they link is
# instrumented for coverage.
option(VESTREL_FUZZ "Build the libFuzzer programs (clang only)" OFF)
if(VESTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VESTREL_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Suppression files the test scripts point the sanitizers at.
set(VESTREL_SANITIZER_DIR ${CMAKE_SOURCE_DIR}/tests/sanitizers)
