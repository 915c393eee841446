# Where the source tree lies stays out of a release build (only the files' base names are ever
# shown), so that two checkouts of one commit build the same bytes.
include(CheckCXXCompilerFlag)

check_cxx_compiler_flag(-ffile-prefix-map=/a=b VELDRIM_FILE_PREFIX_MAP)
if(VELDRIM_FILE_PREFIX_MAP)
  add_compile_options($<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>)
endif()
