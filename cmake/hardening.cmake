# Hardening as distributions build their packages, in every optimised build where the toolchain
# takes it: checked buffers and stack, and the relocations made read-only before the program runs.
# Checked buffers need optimisation and would get in a sanitizer's way, so a Debug or sanitized
# build goes without them; a _FORTIFY_SOURCE a packager gives in CMAKE_CXX_FLAGS is kept.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
if(NOT VELDRIM_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
endif()
check_cxx_compiler_flag(-fstack-protector-strong VELDRIM_STACK_PROTECTOR)
if(VELDRIM_STACK_PROTECTOR)
  add_compile_options($<${optimised}:-fstack-protector-strong>)
  # MinGW's C runtime has no stack guard of its own: the flag at the link brings in GCC's.
  if(MINGW)
    add_link_options($<${optimised}:-fstack-protector-strong>)
  endif()
endif()
check_linker_flag(CXX "-Wl,-z,relro,-z,now" VELDRIM_BIND_NOW)
if(VELDRIM_BIND_NOW)
  add_link_options($<${optimised}:-Wl,-z,relro,-z,now>)
endif()
