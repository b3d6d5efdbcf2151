# An area's library gathers its sources from topic folders: each folder under the area's source
# root that has a CMakeLists.txt adds its files with target_sources(<library> PRIVATE ...).
# A new topic therefore needs no edit outside its own folder.
#
# fieldrun_add_topics(<target> <folder>): add_subdirectory for each topic folder, sorted by name.
# Returns early (without creating anything) when there is no topic yet.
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
