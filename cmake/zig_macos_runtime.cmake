# What a plugin cross-built by Zig for macOS links besides its own code: Zig's libc++, libc++abi
# and compiler_rt for the target, and Zig's copy of the list of libSystem's symbols. Zig builds the
# three libraries into its cache the first time (minutes on a new machine) when it links a C++
# program for that target; the libraries are found in its link line. Sets TWXPL_ZIG_MACOS_RUNTIME
# (cached).
if(NOT TWXPL_ZIG_MACOS_RUNTIME)
  message(STATUS "Zig's C++ runtime for ${TWXPL_ZIG_TARGET} (built once, minutes the first time)")
  set(work ${CMAKE_BINARY_DIR}/zig_runtime)
  file(WRITE ${work}/main.cpp "int main() { return 0; }\n")
  execute_process(
    COMMAND ${TWXPL_ZIG} build-exe ${work}/main.cpp -lc++ -O ReleaseFast
            -target ${TWXPL_ZIG_TARGET} --verbose-link -femit-bin=${work}/main
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX MATCH "zig ld [^\n]*" link_line "${output}")
  if(NOT status EQUAL 0 OR NOT link_line)
    message(FATAL_ERROR "Zig could not link a C++ program for ${TWXPL_ZIG_TARGET}:\n${output}")
  endif()
  separate_arguments(link_arguments UNIX_COMMAND "${link_line}")
  set(runtime)
  foreach(library libc++.a libc++abi.a libcompiler_rt.a)
    set(found)
    foreach(argument ${link_arguments})
      get_filename_component(name ${argument} NAME)
      if(name STREQUAL library)
        set(found ${argument})
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "No ${library} in Zig's link line: ${link_line}")
    endif()
    list(APPEND runtime ${found})
  endforeach()

  execute_process(COMMAND ${TWXPL_ZIG} env OUTPUT_VARIABLE zig_env RESULT_VARIABLE status)
  string(JSON zig_lib_dir ERROR_VARIABLE json_error GET "${zig_env}" lib_dir)
  string(REGEX MATCH "^[0-9]+" macos_major ${CMAKE_OSX_DEPLOYMENT_TARGET})
  set(libsystem ${zig_lib_dir}/libc/darwin/libSystem.${macos_major}.tbd)
  if(NOT status EQUAL 0 OR json_error OR NOT EXISTS ${libsystem})
    message(FATAL_ERROR "Zig has no libSystem for macOS ${macos_major} (${libsystem})")
  endif()
  list(APPEND runtime ${libsystem})
  set(TWXPL_ZIG_MACOS_RUNTIME ${runtime} CACHE INTERNAL "Zig's runtime for ${TWXPL_ZIG_TARGET}")
endif()
