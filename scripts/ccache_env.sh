# shellcheck shell=bash
# Sourced by scripts/test.sh and scripts/determinism.sh: the compiler cache settings the test
# command's builds rely on, through ccache's environment variables so that the user's own ccache
# configuration file is left as it is (its cache folder is still the one used).
#
# - base_dir = the repository root: ccache rewrites the absolute paths below it to paths relative
#   to the build folder, so two clones (or worktrees) with build folders at the same depth share
#   their cache entries;
# - hash_dir off: the build folder itself is not part of the key (debug information keeps the
#   folder of the compilation that filled the entry);
# - sloppiness pch_defines,time_macros: needed for ccache to cache compilations that use a
#   precompiled header (CMake's target_precompile_headers);
# - max_size 20G: the optimised test build's objects are 2 GB, the clang build of the battle's
#   0.03 GB, the sanitizer build's more (about twice, estimated); ccache compresses them again, so
#   a few revisions of the whole test command stay cached.
# A value already set in the environment wins.
ccache_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ccache_root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
unset ccache_root
