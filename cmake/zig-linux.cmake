# lin.xpl for Linux systems with glibc 2.27 and newer (Ubuntu 18.04, where X-Plane 11 runs, 20.04,
# Debian 11), cross-built by Zig: it links against glibc's symbols as of 2.27, whatever the build
# machine has, and carries its own libc++, libc++abi and libunwind.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/zig-linux.cmake -DTWXPL_ZIG=ZIG ...
#   ZIG: the zig executable (scripts/install-zig --print-path).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
if(NOT EXISTS "${TWXPL_ZIG}")
  message(FATAL_ERROR "TWXPL_ZIG: no zig at '${TWXPL_ZIG}' (scripts/install-deps --zig installs "
                      "it; scripts/install-zig --print-path says where)")
endif()
set(TWXPL_ZIG_TARGET x86_64-linux-gnu.2.27)
set(CMAKE_C_COMPILER ${TWXPL_ZIG} cc -target ${TWXPL_ZIG_TARGET})
set(CMAKE_CXX_COMPILER ${TWXPL_ZIG} c++ -target ${TWXPL_ZIG_TARGET})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TWXPL_ZIG)
# The checks while configuring compile without linking: a link makes Zig build its C++ runtime,
# which only the plugin's link (in the plugin's optimization mode) needs.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
