# The venue list page's work for one reply: 20 venues parsed, mapped, laid out as rows
# and put on the map, beside a bare JSON parse of the same reply.
vesmar_bench(bench_venue_page ${CMAKE_SOURCE_DIR}/bench/VenuePageBench.cpp)
target_link_libraries(bench_venue_page PRIVATE vesmar_app)
