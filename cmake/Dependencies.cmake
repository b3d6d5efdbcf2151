# Third-party libraries, all from Debian packages installed by scripts/setup.sh.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
# Lua 5.0 is not packaged: the system runs on Lua 5.1 and its tolua++.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
if(FIELDRUN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FIELDRUN_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
