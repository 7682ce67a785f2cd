# A 20-team "vm.team.list" page: its reply text parsed, mapped into team records, shown on
# configured team cards and laid out, beside a raw parse of the same text.
vesmar_bench(bench_team_page ${CMAKE_SOURCE_DIR}/bench/TeamPageBench.cpp)
target_link_libraries(bench_team_page PRIVATE vesmar_app)
