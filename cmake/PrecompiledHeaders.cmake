# Precompiled headers for the test binaries: GoogleTest, the header every test source includes and
# more than half of what one preprocesses. Off by default, measured: it saves about a sixth of a
# test source's compile time in the optimised build (GoogleTest is parsed once; most of the time
# goes into generating the code of the tests), and g++ 12 then reports its false -Warray-bounds and
# -Wstringop-overread in the inlined string code of the standard headers (which it keeps quiet
# about without the precompiled header), which -Werror makes failures.
#
# When on: the header checks (fieldrun_check_headers) never use a precompiled header, so every
# header still compiles on its own; ccache caches both the precompiled header and the compilations
# that use it, also across build folders, with sloppiness pch_defines,time_macros
# (scripts/ccache_env.sh sets it for the test command).
option(FIELDRUN_PCH "Precompile GoogleTest for the test binaries" OFF)

# fieldrun_precompile_headers(<target> <headers...>): the target's sources are compiled with the
# headers precompiled (nothing when FIELDRUN_PCH is off). Headers are given as for
# target_precompile_headers: <system> or "project/path.h".
function(fieldrun_precompile_headers target)
  if(FIELDRUN_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
