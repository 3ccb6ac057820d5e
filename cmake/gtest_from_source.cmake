# GoogleTest built in this tree from Debian's source package (googletest), for targets
# that have no GoogleTest libraries installed, such as a cross build. The test folders'
# find_package(GTest) then finds an empty package file and the targets defined here.

set(TALLIX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TALLIX_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main gmock gmock_main)
    if(TARGET ${library} AND NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
    endif()
endforeach()

set(tallix_gtest_package ${CMAKE_BINARY_DIR}/gtest-package)
file(WRITE ${tallix_gtest_package}/GTestConfig.cmake
     "# GoogleTest is built in this tree (TALLIX_GTEST_FROM_SOURCE).\n")
set(GTest_DIR ${tallix_gtest_package} CACHE PATH "" FORCE)
