# Recording 300 camera frames through the video data output and the movie writer, beside
# bare libavcodec encoding of the same scaled frames.
vesmar_bench(bench_record ${CMAKE_SOURCE_DIR}/bench/RecordBench.cpp)
target_link_libraries(bench_record PRIVATE vesmar_app PkgConfig::LIBAV)
