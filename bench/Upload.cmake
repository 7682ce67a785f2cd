# File upload through the app's upload manager to the in-process local server, beside a
# bare ENet bulk transfer of the same bytes on loopback.
vesmar_bench(bench_upload ${CMAKE_SOURCE_DIR}/bench/UploadBench.cpp)
target_link_libraries(bench_upload PRIVATE vesmar_core_link vesmar_devserver_lib PkgConfig::ENET)
