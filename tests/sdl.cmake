# The SDL backend's pieces, tested without a window.
veldrim_test(sdl_tests
  SOURCES platform/sdl_keys_test.cpp platform/pacer_test.cpp platform/terminal_test.cpp
  LIBS veldrim_platform_sdl)

# The real window and terminal, each script starting what it needs (a virtual X server).
foreach(script matches_headless signals no_display redirection break_key sound_device)
  add_test(NAME window.${script}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/${script}.sh $<TARGET_FILE:veldrim>)
  set_tests_properties(window.${script} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endforeach()
