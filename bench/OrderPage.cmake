# A 20-order court order page: its reply text parsed, mapped into order records, shown on
# configured cards and laid out, beside a raw parse of the same text.
vesmar_bench(bench_order_page ${CMAKE_SOURCE_DIR}/bench/OrderPageBench.cpp)
target_link_libraries(bench_order_page PRIVATE vesmar_app)
