# Request round trips through the app's request link against the in-process local
# server, beside a bare ENet echo on loopback.
vesmar_bench(bench_link ${CMAKE_SOURCE_DIR}/bench/LinkBench.cpp)
target_link_libraries(bench_link PRIVATE vesmar_core_link vesmar_devserver_lib PkgConfig::ENET)
