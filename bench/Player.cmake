# Playing a 10 s 1632 x 752 clip through the player's decoding and conversion, beside bare
# libavcodec decoding of the same clip.
vesmar_bench(bench_player ${CMAKE_SOURCE_DIR}/bench/PlayerBench.cpp)
target_link_libraries(bench_player PRIVATE vesmar_app PkgConfig::LIBAV)
