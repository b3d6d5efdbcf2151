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

# fieldrun_add_area(<library> <topic root> LINKS <libraries...> [OWN_LIBRARIES <folders...>]): the
# area's static library, whose headers are included as "<library>/<topic>/<header>", linked to the
# areas below it, and filled by its topic folders in name order. Folders named in OWN_LIBRARIES
# (a back end, the display commands) build a library of their own in their CMakeLists.txt and are
# neither part of the area's library nor of its header check; they are added after it. Creates
# nothing while the area has no topic yet.
function(fieldrun_add_area library root)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LINKS;OWN_LIBRARIES")
  fieldrun_collect_topics(topics "${root}")
  set(own "")
  foreach(folder IN LISTS ARG_OWN_LIBRARIES)
    if(folder IN_LIST topics)
      list(REMOVE_ITEM topics "${folder}")
      list(APPEND own "${folder}")
    endif()
  endforeach()
  if(NOT topics)
    return()
  endif()
  add_library(${library} STATIC)
  fieldrun_include_root(${library} ${library} "${root}")
  target_link_libraries(${library} PUBLIC ${ARG_LINKS})
  foreach(topic IN LISTS topics)
    add_subdirectory("${root}/${topic}")
  endforeach()
  fieldrun_check_headers(${library} ${library} "${root}" EXCLUDE ${own})
  foreach(folder IN LISTS own)
    add_subdirectory("${root}/${folder}")
  endforeach()
endfunction()

# fieldrun_check_headers(<library> <root name> <root folder> [<folder>] [EXCLUDE <folders...>]): one
# small object library that compiles every header under the folder (default: the root folder) on
# its own, included as "<root name>/<path from the root folder>", so a header that needs an include
# it does not make fails the build. Headers of the excluded folders (relative to the root folder)
# are left out. Part of the test builds only.
function(fieldrun_check_headers library name root)
  if(NOT FIELDRUN_TESTS OR NOT TARGET ${library})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 3 ARG "" "" "EXCLUDE")
  set(folder "${root}")
  if(ARG_UNPARSED_ARGUMENTS)
    list(GET ARG_UNPARSED_ARGUMENTS 0 folder)
  endif()
  file(GLOB_RECURSE headers RELATIVE "${root}" CONFIGURE_DEPENDS "${folder}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER headers EXCLUDE REGEX "^${excluded}/")
  endforeach()
  list(SORT headers)
  set(sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source "${CMAKE_BINARY_DIR}/header_check/${library}/${stem}.cpp")
    set(content "#include \"${name}/${header}\"\n")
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
  endif()
endfunction()
