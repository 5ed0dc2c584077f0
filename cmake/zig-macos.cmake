# One slice of mac.xpl, cross-built on Linux: Zig compiles C and C++ for macOS with its own libc++
# and macOS headers, Debian's ld64.lld links the bundle (Zig's own Mach-O linker makes no bundle
# and exports hidden symbols). scripts/build-macos builds an x86_64 and an arm64 slice this way and
# joins them into the universal file.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake -DTWXPL_ZIG=ZIG -DTWXPL_MACOS_ARCH=arm64 \
#         -DTWXPL_XPLANE_SDK=SDK ...
#   ZIG: the zig executable (scripts/install-zig --print-path); TWXPL_MACOS_ARCH: x86_64 or arm64.
set(CMAKE_SYSTEM_NAME Darwin)
# Zig 0.11 has macOS headers and libSystem from macOS 11 on: the oldest macOS it builds for.
set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0)
set(CMAKE_SYSTEM_VERSION 20.1.0) # Darwin's version in macOS 11.0
set(CMAKE_SYSTEM_PROCESSOR ${TWXPL_MACOS_ARCH})
# In the cache: CMake's platform files would drop a plain variable of that name.
set(CMAKE_OSX_ARCHITECTURES ${TWXPL_MACOS_ARCH} CACHE STRING "The one architecture of this build")
if(TWXPL_MACOS_ARCH STREQUAL "arm64")
  set(zig_arch aarch64)
elseif(TWXPL_MACOS_ARCH STREQUAL "x86_64")
  set(zig_arch x86_64)
else()
  message(FATAL_ERROR "TWXPL_MACOS_ARCH must be x86_64 or arm64, not '${TWXPL_MACOS_ARCH}'")
endif()
if(NOT EXISTS "${TWXPL_ZIG}")
  message(FATAL_ERROR "TWXPL_ZIG: no zig at '${TWXPL_ZIG}' (scripts/install-deps --macos installs "
                      "it; scripts/install-zig --print-path says where)")
endif()
set(TWXPL_ZIG_TARGET ${zig_arch}-macos.${CMAKE_OSX_DEPLOYMENT_TARGET})
set(CMAKE_C_COMPILER ${TWXPL_ZIG} cc -target ${TWXPL_ZIG_TARGET})
set(CMAKE_CXX_COMPILER ${TWXPL_ZIG} c++ -target ${TWXPL_ZIG_TARGET})
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)
# ld64.lld 16 (Debian's lld-16): version 14 writes __eh_frame unrelocated, so that on arm64, where
# most functions unwind through their FDE, the first exception finds no unwind entry and ends the
# process.
find_program(CMAKE_LINKER NAMES ld64.lld PATHS /usr/lib/llvm-16/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${CMAKE_LINKER} --version OUTPUT_VARIABLE linker_version)
if(NOT linker_version MATCHES "LLD ([0-9]+)" OR CMAKE_MATCH_1 LESS 16)
  message(FATAL_ERROR "${CMAKE_LINKER} is not ld64.lld 16 or newer (${linker_version}): "
                      "scripts/install-deps --macos installs Debian's lld-16")
endif()
# The checks while configuring compile without linking: only the plugin is ever linked, by
# ld64.lld with the rule of zig-macos-rules.cmake.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TWXPL_ZIG TWXPL_MACOS_ARCH)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/zig-macos-rules.cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
