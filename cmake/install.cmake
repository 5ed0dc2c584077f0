# `cmake --install <build> --prefix <dir>` lays out the plugin folder a pilot copies into X-Plane's
# Resources/plugins:
#
#   <dir>/Tarnwing/twxpl.ini          the default settings, read from the folder above the plugin
#   <dir>/Tarnwing/README.txt         installing, starting, the address, troubleshooting
#   <dir>/Tarnwing/64/lin.xpl         the plugin (mac.xpl, win.xpl), one file with everything in it
#
# Installing a Linux and a Windows build into the same <dir> gives the folder for both systems
# (scripts/package).
#
# Nothing else is installed: twxpl-sim, the stand-in host, tests and benchmarks have no install
# rules.

set(TWXPL_INSTALL_FOLDER Tarnwing)

install(TARGETS twxpl_plugin LIBRARY DESTINATION ${TWXPL_INSTALL_FOLDER}/64)
install(FILES ${PROJECT_SOURCE_DIR}/twxpl/twxpl.ini ${PROJECT_SOURCE_DIR}/package/README.txt
        DESTINATION ${TWXPL_INSTALL_FOLDER})
