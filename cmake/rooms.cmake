# Rooms that see each other only through their links.
#
# Every include names its room from the repository's root ("machine/screen.h"). A room's headers
# are offered under a folder of the build's that holds links to that room's own headers and nothing
# else, and only the room's libraries carry that folder as an include directory. So a file sees the
# headers of exactly the rooms its target links, and an include of any other room fails to compile.

# Offers the headers of `folder` (relative to the repository's root; not those of its subfolders,
# which are rooms of their own) to the given targets and to everything that links them. With
# PUBLIC_HEADERS, only the headers listed are offered to what links the targets; the rest stay the
# room's own, seen by the given targets alone (and by a test through veldrim_private_headers).
function(veldrim_folder_headers folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC_HEADERS")
  string(REPLACE "/" "-" name "${folder}")
  set(root "${PROJECT_BINARY_DIR}/rooms/${name}")
  set(privateRoot "${PROJECT_BINARY_DIR}/rooms-private/${name}")
  get_property(staged GLOBAL PROPERTY veldrim_staged_rooms)
  if(NOT name IN_LIST staged)
    # Made afresh at every configure, so that a header removed or moved is gone from here too.
    file(REMOVE_RECURSE "${root}" "${privateRoot}")
    file(MAKE_DIRECTORY "${root}/${folder}")
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/${folder}"
         "${PROJECT_SOURCE_DIR}/${folder}/*.h" "${PROJECT_SOURCE_DIR}/${folder}/*.inc")
    foreach(header IN LISTS arg_PUBLIC_HEADERS)
      if(NOT header IN_LIST headers)
        message(FATAL_ERROR "${folder}: the public header ${header} is not in the folder")
      endif()
    endforeach()
    foreach(header IN LISTS headers)
      if(NOT arg_PUBLIC_HEADERS OR header IN_LIST arg_PUBLIC_HEADERS)
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}/${header}" "${root}/${folder}/${header}"
             SYMBOLIC)
      else()
        file(MAKE_DIRECTORY "${privateRoot}/${folder}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}/${header}"
             "${privateRoot}/${folder}/${header}" SYMBOLIC)
      endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY veldrim_staged_rooms "${name}")
  endif()
  foreach(target IN LISTS arg_UNPARSED_ARGUMENTS)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE "${root}")
    else()
      target_include_directories(${target} PUBLIC "${root}")
      if(arg_PUBLIC_HEADERS)
        target_include_directories(${target} PRIVATE "${privateRoot}")
      endif()
    endif()
  endforeach()
endfunction()

# The same for the room of the current CMakeLists.txt.
function(veldrim_room)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  veldrim_folder_headers("${folder}" ${ARGN})
endfunction()

# Lets the given targets (a room's tests) see the headers that `folder` keeps to itself.
function(veldrim_private_headers folder)
  string(REPLACE "/" "-" name "${folder}")
  foreach(target IN LISTS ARGN)
    target_include_directories(${target} PRIVATE "${PROJECT_BINARY_DIR}/rooms-private/${name}")
  endforeach()
endfunction()
