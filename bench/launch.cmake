# The app's launch until the tab frame's first frame, offscreen against the local server,
# beside a bare Qt program that opens a window of the same size.
vesmar_bench(bench_launch ${CMAKE_SOURCE_DIR}/bench/LaunchBench.cpp)
target_link_libraries(bench_launch PRIVATE vesmar_devserver_lib Qt6::Widgets)
target_compile_definitions(bench_launch PRIVATE VESMAR_APP_BINARY="$<TARGET_FILE:vesmar>")
add_dependencies(bench_launch vesmar)
