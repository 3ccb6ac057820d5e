# bench_extended on the engine with the type the build chose, bench_extended_soft on the
# same engine sources compiled with the software type (where that is a second library).
find_package(benchmark REQUIRED)
add_executable(bench_extended bench_extended.cpp)
target_link_libraries(bench_extended PRIVATE tallix_points benchmark::benchmark)
if(TARGET tallix_points_soft)
    add_executable(bench_extended_soft bench_extended.cpp)
    target_link_libraries(bench_extended_soft PRIVATE tallix_points_soft benchmark::benchmark)
endif()
