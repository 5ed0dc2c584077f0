# `cmake --install <build> --prefix <dir>` lays out the plugin folder a pilot copies into X-Plane's
# Resources/plugins:
#
#   <dir>/Tarnwing/twxpl.ini          the default settings, read from the folder above the plugin
#   <dir>/Tarnwing/64/lin.xpl         the plugin (mac.xpl, win.xpl)
#   <dir>/Tarnwing/64/libcivetweb.so.1  Linux: the HTTP library, found through the run path $ORIGIN
#
# Nothing else is installed: twxpl-sim, the stand-in host, tests and benchmarks have no install
# rules. On macOS and Windows CivetWeb is not bundled (those builds are not tried here).

set(TWXPL_INSTALL_FOLDER Tarnwing)

install(TARGETS twxpl_plugin LIBRARY DESTINATION ${TWXPL_INSTALL_FOLDER}/64)
install(FILES ${PROJECT_SOURCE_DIR}/twxpl/twxpl.ini DESTINATION ${TWXPL_INSTALL_FOLDER})

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # A pilot's machine has no CivetWeb: the real file of the system's library goes beside the
  # plugin under the name the plugin asks for (its soname), and the plugin looks there first.
  # Linked with that run path already, so the installed file needs no rewriting and the build
  # tree's file carries no padded (current-directory) entries.
  set_target_properties(twxpl_plugin PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  get_filename_component(civetweb_file ${CIVETWEB_LIBRARY} REALPATH)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${civetweb_file}
                  OUTPUT_VARIABLE civetweb_headers RESULT_VARIABLE objdump_status)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" civetweb_soname_line "${civetweb_headers}")
  set(civetweb_soname ${CMAKE_MATCH_1})
  if(NOT objdump_status EQUAL 0 OR NOT civetweb_soname)
    message(FATAL_ERROR "No soname found in ${civetweb_file} (objdump: ${CMAKE_OBJDUMP})")
  endif()
  install(FILES ${civetweb_file} DESTINATION ${TWXPL_INSTALL_FOLDER}/64 RENAME ${civetweb_soname})
endif()
