# The operating system behind one seam: only the system's room (VELDRIM_SYSTEM_ROOM, host/posix
# here) includes the system's own headers, with any room VELDRIM_SYSTEM_HEADER_ROOMS adds to it
# (Windows' saver window). Every other room asks for the system's services through host/os, so that
# a build for another system changes one room and no other.
#
# Each room's folder is scanned as it builds: a file that includes one of the system's headers stops
# the build with its name, its line and what to use instead. The C++ standard's headers (<csignal>,
# <ctime>, <cerrno>) stay allowed; the tests, benchmarks and tools drive the system and are free of
# the rule.

set(VELDRIM_SYSTEM_INCLUDES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/check_system_includes.cmake")

# Makes every target of the current folder wait for a scan of `files`, whose places are read
# relative to `root`. A file of the system's room there is the system's own and not scanned.
function(veldrim_check_system_includes root)
  cmake_parse_arguments(ARG "" "NAME" "TARGETS;FILES" ${ARGN})
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.system_includes")
  list(JOIN VELDRIM_SYSTEM_HEADER_ROOMS "|" rooms)
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" "-DFILES=${ARG_FILES}" "-DSTAMP=${stamp}"
            "-DSYSTEM_ROOMS=${rooms}"
            -P "${VELDRIM_SYSTEM_INCLUDES_SCRIPT}"
    DEPENDS ${ARG_FILES} "${VELDRIM_SYSTEM_INCLUDES_SCRIPT}"
    COMMENT "Checking the system headers of ${ARG_NAME}"
    VERBATIM)
  add_custom_target(${ARG_NAME}_system_includes DEPENDS "${stamp}")
  foreach(target IN LISTS ARG_TARGETS)
    add_dependencies(${target} ${ARG_NAME}_system_includes)
  endforeach()
endfunction()

# Scans the current room's folder once every target of it is defined.
function(veldrim_room_system_includes)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(folder MATCHES "^(tests|bench|tools)(/|$)")
    return()
  endif()
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  set(built "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      list(APPEND built ${target})
    endif()
  endforeach()
  file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.inc")
  if(built AND files)
    string(REPLACE "/" "_" name "${folder}")
    veldrim_check_system_includes("${PROJECT_SOURCE_DIR}" NAME "room_${name}" TARGETS ${built}
                                  FILES ${files})
  endif()
endfunction()
