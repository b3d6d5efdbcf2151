# Every include path starts with the name of its library's root ("zorez/Memory/mmAllocator.h",
# "platform/System/Clock.h", "app/Main/MainProcess.h") and so names one file. The roots are links
# in the build tree: each target's include folder holds one link, <name> -> <source folder>, so a
# target sees the headers of the libraries it links and nothing else.
#
# fieldrun_include_root(<target> <name> <folder>): the target's headers are included as
# "<name>/<path below folder>"; <name> may have two parts ("platform/System").
function(fieldrun_include_root target name folder)
  string(REPLACE "/" "_" stem "${name}")
  set(dir "${CMAKE_BINARY_DIR}/include_roots/${stem}")
  set(link "${dir}/${name}")
  get_filename_component(parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  # A link left by an earlier configuration that points elsewhere is replaced.
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(NOT current STREQUAL folder)
      file(REMOVE "${link}")
    endif()
  endif()
  if(NOT IS_SYMLINK "${link}")
    file(CREATE_LINK "${folder}" "${link}" SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${dir}")
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${dir}")
  else()
    target_include_directories(${target} PUBLIC "${dir}")
  endif()
endfunction()
