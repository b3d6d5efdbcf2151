# An area's library gathers its sources from topic folders: each folder under the area's source
# root that has a CMakeLists.txt adds its files with target_sources(<library> PRIVATE ...).
# A new topic therefore needs no edit outside its own folder.
#
# fieldrun_collect_topics(<out> <folder>): the topic folders under folder, sorted by name.
function(fieldrun_collect_topics out folder)
  file(GLOB candidates LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  list(SORT candidates)
  set(topics "")
  foreach(c IN LISTS candidates)
    if(IS_DIRECTORY "${folder}/${c}" AND EXISTS "${folder}/${c}/CMakeLists.txt")
      list(APPEND topics "${c}")
    endif()
  endforeach()
  set(${out} "${topics}" PARENT_SCOPE)
endfunction()

# fieldrun_add_area(<library> <topic root> LINKS <libraries...>): the area's static library, with
# the topic root as its public include folder, linked to the areas below it, and filled by its
# topic folders in name order. Creates nothing while the area has no topic yet.
function(fieldrun_add_area library root)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LINKS")
  fieldrun_collect_topics(topics "${root}")
  if(NOT topics)
    return()
  endif()
  add_library(${library} STATIC)
  target_include_directories(${library} PUBLIC "${root}")
  target_link_libraries(${library} PUBLIC ${ARG_LINKS})
  foreach(topic IN LISTS topics)
    add_subdirectory("${root}/${topic}")
  endforeach()
  fieldrun_check_headers(${library} "${root}")
endfunction()

# fieldrun_check_headers(<library> <include root> [<folder>]): one small object library that
# compiles every header under the folder (default: the include root) on its own, included as
# "<path from the include root>", so a header that needs an include it does not make fails the
# build. Part of the test builds only.
function(fieldrun_check_headers library root)
  if(NOT FIELDRUN_TESTS OR NOT TARGET ${library})
    return()
  endif()
  set(folder "${root}")
  if(ARGC GREATER 2)
    set(folder "${ARGV2}")
  endif()
  file(GLOB_RECURSE headers RELATIVE "${root}" CONFIGURE_DEPENDS "${folder}/*.h")
  list(SORT headers)
  set(sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source "${CMAKE_BINARY_DIR}/header_check/${library}/${stem}.cpp")
    set(content "#include \"${header}\"\n")
    if(EXISTS "${source}")
      file(READ "${source}" old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL content)
      file(WRITE "${source}" "${content}")
    endif()
    list(APPEND sources "${source}")
  endforeach()
  if(sources)
    add_library(${library}_header_check OBJECT ${sources})
    target_link_libraries(${library}_header_check PRIVATE ${library})
    target_include_directories(${library}_header_check PRIVATE "${root}")
  endif()
endfunction()
