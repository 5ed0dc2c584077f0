# Which SDK headers the plugin compiles against, the platform macros, and what the plugin file is
# called and links on each platform.
#
# Without TWXPL_XPLANE_SDK the plugin compiles against our own declarations in host/include. With
# it, the plugin compiles against <sdk>/CHeaders/XPLM and follows the SDK's conventions: on Linux
# the SDK symbols stay undefined and X-Plane resolves them at load time; on Mac the plugin links
# XPLM.framework and is a universal bundle; on Windows it links XPLM_64.lib.

set(TWXPL_XPLANE_SDK "" CACHE PATH
    "X-Plane SDK folder to build the plugin against (then only the plugin, by default)")

if(TWXPL_XPLANE_SDK)
  set(TWXPL_XPLM_HEADERS ${TWXPL_XPLANE_SDK}/CHeaders/XPLM)
  if(NOT EXISTS ${TWXPL_XPLM_HEADERS}/XPLMDefs.h)
    message(FATAL_ERROR "TWXPL_XPLANE_SDK: no CHeaders/XPLM/XPLMDefs.h in ${TWXPL_XPLANE_SDK}")
  endif()
else()
  set(TWXPL_XPLM_HEADERS ${PROJECT_SOURCE_DIR}/host/include)
endif()

if((APPLE OR WIN32) AND NOT TWXPL_XPLANE_SDK)
  message(FATAL_ERROR "Set TWXPL_XPLANE_SDK on macOS and Windows: the plugin links the SDK's "
                      "library there")
endif()

if(APPLE)
  set(TWXPL_PLATFORM_DEFINITIONS APL=1 IBM=0 LIN=0)
  set(TWXPL_PLUGIN_FILE_NAME mac)
  # X-Plane runs natively on both kinds of Mac: a build on a Mac makes every target universal. The
  # cross build from Linux (cmake/zig-macos.cmake) builds one architecture per build folder.
  if(NOT CMAKE_OSX_ARCHITECTURES)
    set(CMAKE_OSX_ARCHITECTURES "x86_64;arm64")
  endif()
  # The oldest macOS the plugin loads on: the oldest the Zig build can target.
  if(NOT CMAKE_OSX_DEPLOYMENT_TARGET)
    set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0)
  endif()
elseif(WIN32)
  set(TWXPL_PLATFORM_DEFINITIONS APL=0 IBM=1 LIN=0)
  set(TWXPL_PLUGIN_FILE_NAME win)
else()
  set(TWXPL_PLATFORM_DEFINITIONS APL=0 IBM=0 LIN=1)
  set(TWXPL_PLUGIN_FILE_NAME lin)
endif()

# Names the plugin file <platform>.xpl and gives it what X-Plane needs to load it.
function(twxpl_platform_plugin target)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${TWXPL_PLUGIN_FILE_NAME}
                                             SUFFIX .xpl)
  if(APPLE)
    set(framework ${TWXPL_XPLANE_SDK}/Libraries/Mac/XPLM.framework)
    if(NOT EXISTS ${framework})
      message(FATAL_ERROR "TWXPL_XPLANE_SDK: no Libraries/Mac/XPLM.framework")
    endif()
    target_link_libraries(${target} PRIVATE ${framework})
    # Only the five entry points leave the file, and nothing unused goes in: CivetWeb's functions
    # are visible by default and would otherwise all be exported.
    set(exported_symbols ${PROJECT_SOURCE_DIR}/twxpl/exported_symbols_list.txt)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${exported_symbols})
    target_link_options(${target} PRIVATE "LINKER:-exported_symbols_list,${exported_symbols}"
                        "LINKER:-dead_strip")
    # Cross-built with Zig, the C++ runtime and the system's library come from Zig.
    if(TWXPL_ZIG_TARGET)
      include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/zig_macos_runtime.cmake)
      target_link_libraries(${target} PRIVATE ${TWXPL_ZIG_MACOS_RUNTIME})
    endif()
  elseif(WIN32)
    set(import_library ${TWXPL_XPLANE_SDK}/Libraries/Win/XPLM_64.lib)
    if(NOT EXISTS ${import_library})
      message(FATAL_ERROR "TWXPL_XPLANE_SDK: no Libraries/Win/XPLM_64.lib")
    endif()
    target_link_libraries(${target} PRIVATE ${import_library})
    # MinGW links its C++ runtime into the file (-static).
    if(MINGW)
      target_sources(${target} PRIVATE
                     ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gcc/free_exception_pool_at_unload.cpp)
    endif()
  else()
    # Only the five entry points leave the file.
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/twxpl/exports.map)
    target_link_options(${target} PRIVATE
                        -Wl,--version-script=${PROJECT_SOURCE_DIR}/twxpl/exports.map)
    # The C++ runtime is inside the file: a pilot's system may have an older one than the
    # compiler's. Unused sections go, so that nothing of the runtime the plugin never calls ties
    # it to a newer glibc (std::random_device's arc4random needs 2.36). The unwinder stays the
    # system's libgcc_s: GCC 12's static one needs glibc 2.35 (_dl_find_object). A sanitized
    # build keeps the shared runtime: the sanitizers watch one runtime, not a second one that is
    # unloaded with the plugin (its allocations would show as leaks). Zig (cmake/zig-linux.cmake)
    # always links its libc++ and unwinder into the file.
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
      if(NOT TWXPL_ZIG_TARGET)
        target_link_options(${target} PRIVATE -static-libstdc++)
        target_sources(${target} PRIVATE
                       ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gcc/free_exception_pool_at_unload.cpp)
      endif()
      target_link_options(${target} PRIVATE -Wl,--gc-sections)
    endif()
    if(TWXPL_ZIG_TARGET)
      target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/zig/finalize_at_unload.c)
    endif()
  endif()
endfunction()
