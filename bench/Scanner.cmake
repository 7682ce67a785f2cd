# 1920 x 1080 frames with a QR in the frame through the metadata output (crop, luminance,
# ZXing-cpp, result), beside bare ZXing-cpp decoding of the same crop already in luminance.
vesmar_bench(bench_scanner ${CMAKE_SOURCE_DIR}/bench/ScannerBench.cpp)
target_link_libraries(bench_scanner PRIVATE vesmar_platform_av PkgConfig::CODES)
