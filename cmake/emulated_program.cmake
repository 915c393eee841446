# A test that starts the program through the shell needs a command that runs on this machine. In a
# cross build nothing registers the emulator for foreign executables, so the command is a small
# script that runs the program through CMAKE_CROSSCOMPILING_EMULATOR; elsewhere it is the program.
function(veldrim_program_command target result)
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    set(script "${CMAKE_BINARY_DIR}/${target}-emulated")
    file(GENERATE OUTPUT "${script}"
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    set(${result} "${script}" PARENT_SCOPE)
  else()
    set(${result} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
  endif()
endfunction()
