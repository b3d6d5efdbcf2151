# The executable's version block: one generated header that the command line and the start-up
# record read ("%d.%d.%d.%d"), included as "version/BuildVersion.h".
set(FIELDRUN_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/BuildVersion.h.in" "${FIELDRUN_GENERATED_DIR}/version/BuildVersion.h" @ONLY)
add_library(build_version INTERFACE)
target_include_directories(build_version INTERFACE "${FIELDRUN_GENERATED_DIR}")
