# A 20-team organiser list page: its reply text parsed, mapped into team records, shown on
# configured management cards and laid out, beside a raw parse of the same text.
vesmar_bench(bench_team_manage ${CMAKE_SOURCE_DIR}/bench/TeamManageBench.cpp)
target_link_libraries(bench_team_manage PRIVATE vesmar_app)
