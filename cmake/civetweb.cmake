# CivetWeb 1.15, the HTTP library, compiled from source into a static library for the target being
# built, so that the plugin is one file with nothing to install beside it.
#
# The sources come from TWXPL_CIVETWEB_SOURCE (a tree that scripts/fetch-civetweb prepared) or,
# when that is empty, from Debian's source package, fetched, checked and patched into the build
# tree by scripts/fetch-civetweb. The tree names the patches applied to it in .twxpl-patches: a
# tree without the current ones is fetched again.

set(TWXPL_CIVETWEB_SOURCE "" CACHE PATH
    "CivetWeb 1.15 source tree from scripts/fetch-civetweb; empty: fetched into the build tree")

file(GLOB civetweb_patches ${CMAKE_CURRENT_LIST_DIR}/civetweb/*.patch)
set(civetweb_patch_list "")
foreach(patch_file ${civetweb_patches})
  file(SHA256 ${patch_file} patch_sum)
  get_filename_component(patch_name ${patch_file} NAME)
  string(APPEND civetweb_patch_list "${patch_sum}  ${patch_name}\n")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${civetweb_patches})

if(TWXPL_CIVETWEB_SOURCE)
  set(civetweb_source ${TWXPL_CIVETWEB_SOURCE})
  file(READ ${civetweb_source}/.twxpl-patches applied_patches)
  if(NOT applied_patches STREQUAL civetweb_patch_list)
    message(FATAL_ERROR "${civetweb_source} lacks the patches of cmake/civetweb: prepare it with "
                        "scripts/fetch-civetweb")
  endif()
else()
  set(civetweb_source ${CMAKE_BINARY_DIR}/_deps/civetweb-1.15)
  set(applied_patches "")
  if(EXISTS ${civetweb_source}/.twxpl-patches)
    file(READ ${civetweb_source}/.twxpl-patches applied_patches)
  endif()
  if(NOT EXISTS ${civetweb_source}/src/civetweb.c OR NOT applied_patches STREQUAL civetweb_patch_list)
    message(STATUS "Fetching CivetWeb 1.15 from Debian's source package")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-civetweb ${civetweb_source}
                    RESULT_VARIABLE fetch_status)
    if(NOT fetch_status EQUAL 0)
      message(FATAL_ERROR "CivetWeb could not be fetched; set TWXPL_CIVETWEB_SOURCE to a CivetWeb "
                          "1.15 source tree instead")
    endif()
  endif()
endif()

# Where the sources are, for builds that want the same ones.
set(TWXPL_CIVETWEB_SOURCE_DIR ${civetweb_source})
set(civetweb_header ${civetweb_source}/include/civetweb.h)
if(NOT EXISTS ${civetweb_header} OR NOT EXISTS ${civetweb_source}/src/civetweb.c)
  message(FATAL_ERROR "${civetweb_source} is not a CivetWeb source tree "
                      "(no include/civetweb.h and src/civetweb.c)")
endif()
file(STRINGS ${civetweb_header} civetweb_version REGEX "^#define CIVETWEB_VERSION \"")
if(NOT civetweb_version MATCHES "\"1\\.15\"")
  message(FATAL_ERROR "${civetweb_source} is not CivetWeb 1.15: ${civetweb_version}")
endif()

# CivetWeb as the plugin uses it, as the static library TARGET.
function(twxpl_add_civetweb target)
  add_library(${target} STATIC ${TWXPL_CIVETWEB_SOURCE_DIR}/src/civetweb.c)
  target_include_directories(${target} SYSTEM PUBLIC ${TWXPL_CIVETWEB_SOURCE_DIR}/include)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden)
  # Only the server's core: no TLS, no CGI, no file serving, IPv6 listening ports allowed.
  #
  # The library checks its stop flag between polls of SOCKET_TIMEOUT_QUANTUM milliseconds (2000
  # by default), on the listening sockets and on every connection a worker waits on; stopping the
  # server waits for that. A short quantum lets a stop end within a few milliseconds whatever the
  # clients do, for a few hundred wake-ups a second per open connection.
  #
  # ALTERNATIVE_QUEUE hands each accepted connection straight to a free worker: the default queue
  # loses the sockets still waiting in it when the server stops (they are never closed).
  #
  # STOP_FLAG_NEEDS_LOCK: the stop flag, which mg_stop sets on the plugin's stop thread while the
  # library's threads read it, is read and written atomically (a full barrier each), so that what
  # the stopping thread did before is seen by the threads that see the flag; a plain int otherwise.
  target_compile_definitions(${target} PRIVATE
    NO_SSL NO_CGI NO_FILES NO_CACHING USE_IPV6
    SOCKET_TIMEOUT_QUANTUM=5
    ALTERNATIVE_QUEUE
    STOP_FLAG_NEEDS_LOCK)
  # On Windows the library waits on sockets with WSAPoll rather than its select() stand-in, which
  # lists a socket in two sets at once: Wine 8's server aborts (an assertion in its sock.c) when
  # such a connection is reset, and every Windows program of the session hangs.
  if(WIN32)
    target_compile_definitions(${target} PRIVATE _WIN32_WINNT=0x0600 HAVE_POLL poll=WSAPoll)
  endif()
  target_compile_options(${target} PRIVATE
    "SHELL:$<IF:$<C_COMPILER_ID:MSVC>,/FI,-include> ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/civetweb/short_sleeps.h")
  # Third-party code: its own warnings are not ours to fix.
  if(MSVC)
    target_compile_options(${target} PRIVATE /w)
  else()
    target_compile_options(${target} PRIVATE -w)
  endif()
  target_link_libraries(${target} PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
  if(WIN32)
    target_link_libraries(${target} PUBLIC ws2_32)
  else()
    # The Date header of the library's own error replies is formatted by several workers at once:
    # gmtime_r instead of gmtime's one shared result. (Windows' gmtime keeps a result per thread.)
    # _GNU_SOURCE, which civetweb.c defines for itself, from the start: the forced include above
    # reads system headers first, and without it glibc's pthread.h hides pthread_setname_np (an
    # error for clang 16, which the Zig builds use).
    target_compile_definitions(${target} PRIVATE REENTRANT_TIME _GNU_SOURCE)
  endif()
endfunction()

twxpl_add_civetweb(civetweb)
