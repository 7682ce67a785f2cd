# The app's launch until the tab frame's first frame, offscreen against the local server,
# beside a bare Qt program that opens a window of the same size, and the same program
# linked against the app's shared libraries.
add_executable(bench_launch_bare ${CMAKE_SOURCE_DIR}/bench/LaunchBare.cpp)
target_link_libraries(bench_launch_bare PRIVATE Qt6::Widgets)
add_executable(bench_launch_linked ${CMAKE_SOURCE_DIR}/bench/LaunchBare.cpp)
# Every shared library on the app's link line is loaded, used or not.
target_link_options(bench_launch_linked PRIVATE "LINKER:--no-as-needed")
target_link_libraries(bench_launch_linked PRIVATE Qt6::Widgets vesmar_app)
set_target_properties(bench_launch_bare bench_launch_linked PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
vesmar_bench(bench_launch ${CMAKE_SOURCE_DIR}/bench/LaunchBench.cpp)
target_link_libraries(bench_launch PRIVATE vesmar_devserver_lib)
target_compile_definitions(bench_launch PRIVATE VESMAR_APP_BINARY="$<TARGET_FILE:vesmar>"
  VESMAR_BARE_BINARY="$<TARGET_FILE:bench_launch_bare>" VESMAR_LINKED_BINARY="$<TARGET_FILE:bench_launch_linked>")
add_dependencies(bench_launch vesmar bench_launch_bare bench_launch_linked)
