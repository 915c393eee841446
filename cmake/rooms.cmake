# Rooms that see each other only through their links.
#
# Every include names its room from the repository's root ("machine/screen.h"). A room's headers
# are offered under a folder of the build's that holds links to that room's own headers and nothing
# else, and only the room's libraries carry that folder as an include directory. So a file sees the
# headers of exactly the rooms its target links, and an include of any other room fails to compile.

# Offers the headers of `folder` (relative to the repository's root; not those of its subfolders,
# which are rooms of their own) to the given targets and to everything that links them.
function(veldrim_folder_headers folder)
  string(REPLACE "/" "-" name "${folder}")
  set(root "${PROJECT_BINARY_DIR}/rooms/${name}")
  get_property(staged GLOBAL PROPERTY veldrim_staged_rooms)
  if(NOT name IN_LIST staged)
    # Made afresh at every configure, so that a header removed or moved is gone from here too.
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}/${folder}")
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/${folder}"
         "${PROJECT_SOURCE_DIR}/${folder}/*.h" "${PROJECT_SOURCE_DIR}/${folder}/*.inc")
    foreach(header IN LISTS headers)
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}/${header}" "${root}/${folder}/${header}"
           SYMBOLIC)
    endforeach()
    set_property(GLOBAL APPEND PROPERTY veldrim_staged_rooms "${name}")
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE "${root}")
    else()
      target_include_directories(${target} PUBLIC "${root}")
    endif()
  endforeach()
endfunction()

# The same for the room of the current CMakeLists.txt, whose files are also kept from the system's
# own headers (system_includes.cmake) once the folder's targets are all defined.
function(veldrim_room)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  veldrim_folder_headers("${folder}" ${ARGN})
  get_property(scanned DIRECTORY PROPERTY veldrim_system_includes_scanned)
  if(NOT scanned)
    set_property(DIRECTORY PROPERTY veldrim_system_includes_scanned TRUE)
    cmake_language(DEFER CALL veldrim_room_system_includes)
  endif()
endfunction()
