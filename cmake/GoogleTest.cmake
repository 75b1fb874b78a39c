# GoogleTest from Debian's source package, built by the project for whichever
# compiler this build uses (the native one or mingw-w64). Nothing is downloaded.
if(NOT TARGET gtest)
  set(PB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  if(NOT EXISTS ${PB_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${PB_GTEST_SOURCE}; install Debian's googletest package")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${PB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# A test executable with GoogleTest's main.
function(pb_add_test_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE gtest_main gmock)
endfunction()

# The ctest test `test`, a run of the test executable `executable`.
function(pb_register_test test executable)
  add_test(NAME ${test} COMMAND ${executable} --gtest_brief=1)
  set_tests_properties(${test} PROPERTIES TIMEOUT 600)
  if(PB_WINDOWS)
    # Every Windows test runs its windows in the one Wine desktop. Two at a time would take the
    # focus and the activation from each other (a field that loses the focus runs its checks),
    # so they take turns; the native tests still run side by side.
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK wine_desktop)
  endif()
endfunction()

# One ctest test per test executable: every Wine process start costs time.
function(pb_add_test name)
  pb_add_test_executable(${name} ${ARGN})
  pb_register_test(${name} ${name})
endfunction()
