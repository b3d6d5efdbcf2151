# Compiler flags shared by every target of the project.
#
# Determinism of the battle: every client must compute bit-identical states, so floating-point
# contraction is off and nothing machine-specific or value-changing (-ffast-math, -march=native)
# is ever added here.
add_compile_options(
  -Wall -Wextra
  -ffp-contract=off
  -fno-strict-aliasing
)

# Code includes some folders through lower-case include roots (cmake/IncludeRoots.cmake: "platform/"
# for the folder Platform/, "tests/" for Tests/, ...). Clang compares an include's spelling with the
# real path behind the link and would warn on every such include, though the roots exist precisely
# so that one spelling works on every file system.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wno-nonportable-include-path)
endif()

# GCC 12 at -O3 warns -Wrestrict inside libstdc++'s own std::string copies and appends (a false
# positive of that compiler, gone in GCC 13). Only the Release build optimises that far; the test
# builds keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release>:-Wno-restrict>)
endif()

# The build stays warning-free; the test command makes every warning an error so that it stays so.
if(FIELDRUN_WERROR)
  add_compile_options(-Werror)
endif()

if(FIELDRUN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The program's allocator must not hide allocations from the sanitizers.
  set(FIELDRUN_REPLACE_NEW OFF CACHE BOOL "" FORCE)
endif()

# Fuzzing: every object is instrumented for libFuzzer's coverage and built with both sanitizers;
# only the fuzz targets link libFuzzer itself (-fsanitize=fuzzer).
if(FIELDRUN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FIELDRUN_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(FIELDRUN_REPLACE_NEW OFF CACHE BOOL "" FORCE)
endif()

foreach(flag IN ITEMS -ffast-math -march=native -Ofast)
  if(CMAKE_CXX_FLAGS MATCHES "${flag}")
    message(FATAL_ERROR "${flag} breaks the determinism of the battle and must not be used")
  endif()
endforeach()

# Linking: lld when the machine has it (scripts/setup.sh installs it). A test binary links most of
# the project; with its debug sections compressed (cmake/BuildSize.cmake) GNU ld takes about ten
# times lld's wall time and three times its processor time for one, and lld writes the same
# sections compressed. The linker changes no generated code: the battle's checksums are the same.
find_program(FIELDRUN_LLD NAMES ld.lld)
if(FIELDRUN_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld FIELDRUN_HAS_LLD)
  if(FIELDRUN_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
