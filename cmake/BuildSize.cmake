# What a build occupies on disk. The test command builds everything twice (with the sanitizers and
# optimised), and most test binaries link most of the project; with these its two build folders
# take about 21 GB (18 of them the sanitizer build's, whose checks keep data for every checked
# site). docs/BUILDING.md has the measurements.
#
# Debug sections are compressed (zlib) in objects and programs; gdb, addr2line, perf and valgrind
# read them as they are. Debug information is most of an optimised build's size.
add_compile_options(-gz)
add_link_options(-gz)

# Line tables and function names only: stack traces, perf and valgrind still name every function
# and line, gdb shows no variables. The code is the same as with full debug information (g++ holds
# a debug level changing the generated code to be a compiler fault), so an optimised build still
# tests what the programs run; full debug information is otherwise three quarters of its size.
if(FIELDRUN_LINE_TABLES_ONLY)
  add_compile_options(-g1)
endif()

# Static libraries are thin: they name their objects instead of holding a second copy. Nothing
# outside the build folder links them.
foreach(lang IN ITEMS C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# The sanitizers keep data for every checked site, millions of pointers in a test binary; in a
# position-independent program each needs a load-time relocation, a quarter of the binary's size.
# The sanitizers work as well in a program at a fixed address, which also links faster.
if(FIELDRUN_SANITIZE)
  add_link_options(-no-pie)
endif()
