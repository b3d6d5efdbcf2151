# Precompiled headers for the headers that most sources of a target include and that cost the most
# to compile (measured: GoogleTest is more than half of what a test source compiles). Headers still
# compile on their own: the header checks (fieldrun_check_headers) never use a precompiled header,
# so a header that misses an include still fails the build.
#
# ccache caches the compilations that use them with sloppiness pch_defines,time_macros
# (scripts/ccache_env.sh sets it for the test command).
option(FIELDRUN_PCH "Precompile the heavy common headers of the test binaries and libraries" ON)

# fieldrun_precompile_headers(<target> <headers...>): the target's sources are compiled with the
# headers precompiled (nothing when FIELDRUN_PCH is off). Headers are given as for
# target_precompile_headers: <system> or "project/path.h".
function(fieldrun_precompile_headers target)
  if(FIELDRUN_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
