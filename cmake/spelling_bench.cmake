# bench/spelling runs it: spell-check throughput through the dispatch on the
# display-free backend.
add_executable(lq_spelling_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/spelling.cpp)
target_include_directories(lq_spelling_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(lq_spelling_bench PRIVATE lq_fake lq_host)
