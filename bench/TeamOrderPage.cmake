# A 20-order team order page: its reply text parsed, mapped into team order records, shown
# on configured cards and laid out, beside a raw parse of the same text.
vesmar_bench(bench_team_order_page ${CMAKE_SOURCE_DIR}/bench/TeamOrderPageBench.cpp)
target_link_libraries(bench_team_order_page PRIVATE vesmar_app)
