# The resources every Windows program of veldrim's carries: the icon, drawn at build time by the
# icon maker (run under Wine, the build's emulator), its version, and its manifest.

set(veldrim_windows_icon ${CMAKE_CURRENT_BINARY_DIR}/veldrim.ico)
add_custom_command(
  OUTPUT ${veldrim_windows_icon}
  COMMAND veldrim_make_icon --ico ${veldrim_windows_icon}
  DEPENDS veldrim_make_icon
  COMMENT "Drawing the Windows icon")
add_custom_target(veldrim_windows_icon DEPENDS ${veldrim_windows_icon})
set(veldrim_windows_resources_dir ${CMAKE_CURRENT_LIST_DIR})

# veldrim_windows_resources(TARGET DESCRIPTION) gives the program TARGET the icon, a version
# resource that names it by DESCRIPTION and its file's name, and the manifest.
function(veldrim_windows_resources target description)
  set(program ${target})
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(output_name)
    set(program ${output_name})
  endif()
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(file_name ${program}${suffix})
  set(icon ${veldrim_windows_icon})
  # Windows' versions have four numbers.
  set(windows_version ${PROJECT_VERSION}.0)
  string(REPLACE "." "," rc_version ${windows_version})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(manifest ${out}/program.manifest)
  configure_file(${veldrim_windows_resources_dir}/program.manifest.in ${manifest} @ONLY)
  configure_file(${veldrim_windows_resources_dir}/program.rc.in ${out}/program.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/program.rc)
  set_source_files_properties(${out}/program.rc PROPERTIES
    OBJECT_DEPENDS "${veldrim_windows_icon};${manifest}")
  add_dependencies(${target} veldrim_windows_icon)
endfunction()
