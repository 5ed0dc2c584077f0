# GoogleTest and GoogleMock for a cross build, compiled for the target from Debian's sources
# (package googletest, which libgtest-dev pulls in): the installed libraries are the build
# machine's. It names its targets as find_package(GTest) does (GTest::gtest, GTest::gmock).

set(googletest_source /usr/src/googletest)
if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${googletest_source}: install Debian's googletest "
                      "package (scripts/install-deps does)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
# Third-party code: its own warnings are not ours to fix.
foreach(target gtest gtest_main gmock)
  target_compile_options(${target} PRIVATE -w)
endforeach()
