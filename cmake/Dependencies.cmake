# Third-party libraries, all from Debian packages installed by scripts/setup.sh.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
# Lua 5.0 is not packaged: the system runs on Lua 5.1 and its tolua++.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
# Speex (libspeex-dev): the voice chat's speech codec.
pkg_check_modules(SPEEX REQUIRED IMPORTED_TARGET speex)
# tolua++ for Lua 5.1 (libtolua++5.1-dev): binds the engine's classes into its Lua state.
find_path(TOLUAPP_INCLUDE_DIR tolua++.h REQUIRED)
find_library(TOLUAPP_LIBRARY NAMES tolua++5.1 REQUIRED)
add_library(Toluapp::Toluapp UNKNOWN IMPORTED)
set_target_properties(Toluapp::Toluapp PROPERTIES IMPORTED_LOCATION "${TOLUAPP_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${TOLUAPP_INCLUDE_DIR}" INTERFACE_LINK_LIBRARIES PkgConfig::LUA51)
if(FIELDRUN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FIELDRUN_BENCHMARKS OR FIELDRUN_TESTS)
  find_package(benchmark REQUIRED)
endif()
