# What a build occupies on disk. The test command builds everything twice (with the sanitizers and
# optimised), and each test binary links most of the project, so without these a test run needs
# more than 20 GB.
#
# Debug sections are compressed (zlib) in objects and programs; gdb, addr2line, perf and valgrind
# read them as they are. Debug information is most of an optimised build's size.
add_compile_options(-gz)
add_link_options(-gz)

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
