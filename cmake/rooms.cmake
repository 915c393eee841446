# Rooms that see each other only through their links.
#
# Every include names its room from the repository's root ("machine/screen.h"). A room's headers
# are offered under a folder of the build's that holds links to that room's own headers and nothing
# else, and only the room's libraries carry that folder as an include directory. So a file sees the
# headers of exactly the rooms its target links, and an include of any other room fails to compile.

# Links in `root` to the headers of `folder`: all of them, or only those listed after ONLY.
function(veldrim_stage_headers folder root)
  cmake_parse_arguments(PARSE_ARGV 2 stage "" "" "ONLY")
  # Made afresh at every configure, so that a header removed or moved is gone from here too.
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/${folder}")
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/${folder}"
       "${PROJECT_SOURCE_DIR}/${folder}/*.h" "${PROJECT_SOURCE_DIR}/${folder}/*.inc")
  foreach(header IN LISTS headers)
    if(NOT stage_ONLY OR header IN_LIST stage_ONLY)
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}/${header}" "${root}/${folder}/${header}"
           SYMBOLIC)
    endif()
  endforeach()
  foreach(header IN LISTS stage_ONLY)
    if(NOT header IN_LIST headers)
      message(FATAL_ERROR "${folder} has no public header ${header}")
    endif()
  endforeach()
endfunction()

# Offers the headers of `folder` (relative to the repository's root; not those of its subfolders,
# which are rooms of their own) to the given targets and to everything that links them. With
# PUBLIC_HEADERS, only those listed are offered so; the rest stay the folder's own, for the given
# targets alone (and for those given to veldrim_private_headers).
function(veldrim_folder_headers folder)
  cmake_parse_arguments(PARSE_ARGV 1 room "" "" "PUBLIC_HEADERS")
  string(REPLACE "/" "-" name "${folder}")
  set(root "${PROJECT_BINARY_DIR}/rooms/${name}")
  get_property(staged GLOBAL PROPERTY veldrim_staged_rooms)
  if(NOT name IN_LIST staged)
    if(room_PUBLIC_HEADERS)
      veldrim_stage_headers("${folder}" "${root}" ONLY ${room_PUBLIC_HEADERS})
    else()
      veldrim_stage_headers("${folder}" "${root}")
    endif()
    set_property(GLOBAL APPEND PROPERTY veldrim_staged_rooms "${name}")
  endif()
  foreach(target IN LISTS room_UNPARSED_ARGUMENTS)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE "${root}")
    else()
      target_include_directories(${target} PUBLIC "${root}")
    endif()
  endforeach()
  if(room_PUBLIC_HEADERS)
    veldrim_private_headers("${folder}" ${room_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# Gives the given targets all the headers of `folder`, the private ones too: for the room's own
# code, and for a test of a piece that the room keeps to itself.
function(veldrim_private_headers folder)
  string(REPLACE "/" "-" name "${folder}")
  set(root "${PROJECT_BINARY_DIR}/rooms/${name}-private")
  get_property(staged GLOBAL PROPERTY veldrim_staged_rooms)
  if(NOT "${name}-private" IN_LIST staged)
    veldrim_stage_headers("${folder}" "${root}")
    set_property(GLOBAL APPEND PROPERTY veldrim_staged_rooms "${name}-private")
  endif()
  foreach(target IN LISTS ARGN)
    target_include_directories(${target} PRIVATE "${root}")
  endforeach()
endfunction()

# The same for the room of the current CMakeLists.txt: veldrim_room(target... [PUBLIC_HEADERS
# header...]). Its files are also kept from the system's own headers (system_includes.cmake) once
# the folder's targets are all defined.
function(veldrim_room)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  veldrim_folder_headers("${folder}" ${ARGN})
  get_property(scanned DIRECTORY PROPERTY veldrim_system_includes_scanned)
  if(NOT scanned)
    set_property(DIRECTORY PROPERTY veldrim_system_includes_scanned TRUE)
    cmake_language(DEFER CALL veldrim_room_system_includes)
  endif()
endfunction()
