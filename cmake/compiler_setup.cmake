# The language level, default build type, compiler cache and linker that the
# client and the fuzz targets share.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Linking the application library and every test program against it is a
# large share of an incremental build: mold, else lld, links many times faster
# than the default linker.
find_program(MOLD_LINKER mold)
find_program(LLD_LINKER NAMES ld.lld ld.lld-14)
if(MOLD_LINKER)
  add_link_options(-fuse-ld=mold)
elseif(LLD_LINKER)
  add_link_options(-fuse-ld=lld)
endif()
