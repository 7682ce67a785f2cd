# The booking grid's chart: loading a 16-court × 30-row grid and scrolling one column,
# beside a plain widget painting as many rounded cells with text.
vesmar_bench(bench_court_chart ${CMAKE_SOURCE_DIR}/bench/CourtChartBench.cpp)
target_link_libraries(bench_court_chart PRIVATE vesmar_app)
