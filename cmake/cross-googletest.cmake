# GoogleTest built from Debian's sources for the target platform, so that the
# tests' find_package(GTest) finds Windows libraries when cross-compiling.
set(DANSE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build when cross-compiling")
if(NOT EXISTS ${DANSE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${DANSE_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${DANSE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# find_package looks in this folder before anywhere else; the targets (and their
# GTest:: aliases) exist already.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
     "# GTest was built from source by cmake/cross-googletest.cmake.\n")
