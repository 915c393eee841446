# The SDL backend: the only code that includes SDL.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(veldrim_platform_sdl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sdl_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_x_errors.cpp)
target_link_libraries(veldrim_platform_sdl PUBLIC veldrim_platform PkgConfig::SDL2 PRIVATE ${CMAKE_DL_LIBS})
