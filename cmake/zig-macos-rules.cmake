# Read after CMake's own rules for Apple with Clang (cmake/zig-macos.cmake names it): the plugin, a
# MODULE, is linked by ld64.lld itself rather than by the compiler, so options given as LINKER:
# reach it as they are. -S: no debug map, which would name object files that exist only on the
# machine that built it.
set(CMAKE_CXX_CREATE_SHARED_MODULE
    "<CMAKE_LINKER> -arch ${CMAKE_OSX_ARCHITECTURES} -platform_version macos ${CMAKE_OSX_DEPLOYMENT_TARGET} ${CMAKE_OSX_DEPLOYMENT_TARGET} -bundle -S <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")
set(CMAKE_CXX_LINKER_WRAPPER_FLAG "")
set(CMAKE_CXX_LINKER_WRAPPER_FLAG_SEP "")
