# The picker's grid scrolled through a 1,000-picture album, beside a plain widget that
# decodes and paints as many squares.
vesmar_bench(bench_picker_grid ${CMAKE_SOURCE_DIR}/bench/PickerGridBench.cpp)
target_link_libraries(bench_picker_grid PRIVATE vesmar_app)
