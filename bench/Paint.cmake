# One pencil stroke on the paint canvas step by step (path, redraw rectangle, redisplay),
# beside the same segments stroked straight into a bare image.
vesmar_bench(bench_paint ${CMAKE_SOURCE_DIR}/bench/PaintBench.cpp)
target_link_libraries(bench_paint PRIVATE vesmar_app)
