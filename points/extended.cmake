# The extended type: the software implementation, the option that forces it, the second
# engine library built with it for the benchmarks on x86-64, and the tests of both types.
# Included by points/CMakeLists.txt after the engine library is defined.

target_sources(tallix_points PRIVATE extended_software.cpp extended_software.h extended_hardware.h
    extended_format.h extended_host.h)
if(TALLIX_SOFT_EXTENDED)
    target_compile_definitions(tallix_points PUBLIC TALLIX_SOFT_EXTENDED=1)
endif()

set(TALLIX_X87 OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(TALLIX_X87 ON)
endif()

# The same engine sources compiled once more with the software type, so that one build
# measures ComputePoints with both types.
if(TALLIX_X87 AND TALLIX_BENCHMARKS AND NOT TALLIX_SOFT_EXTENDED)
    get_target_property(tallix_points_sources tallix_points SOURCES)
    add_library(tallix_points_soft STATIC ${tallix_points_sources})
    target_include_directories(tallix_points_soft PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(tallix_points_soft PRIVATE -Wconversion)
    target_compile_definitions(tallix_points_soft PUBLIC TALLIX_SOFT_EXTENDED=1)
endif()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/extended_boundary_test.cpp)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(extended_tests
        tests/extended_boundary_test.cpp
        tests/extended_operands.cpp tests/extended_operands.h
    )
    if(TALLIX_X87)
        target_sources(extended_tests PRIVATE tests/extended_differential_test.cpp)
    endif()
    target_compile_options(extended_tests PRIVATE -Wconversion)
    target_link_libraries(extended_tests PRIVATE tallix_points GTest::gtest_main)
    gtest_discover_tests(extended_tests PROPERTIES LABELS engine DISCOVERY_TIMEOUT 60)
endif()
