# Every long list scrolled 16 pt a frame while pages arrive, against the in-process local
# server: each list's 99th-percentile frame and page-arrival frame, the worst over a
# 120 Hz frame's budget.
vesmar_bench(bench_frames ${CMAKE_SOURCE_DIR}/bench/FramesBench.cpp)
target_link_libraries(bench_frames PRIVATE vesmar_app vesmar_devserver_lib)
