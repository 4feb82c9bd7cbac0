# bench/documents runs it: document read and write throughput through the
# dispatch on the display-free backend.
add_executable(lq_documents_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/documents.cpp)
target_include_directories(lq_documents_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(lq_documents_bench PRIVATE lq_fake lq_host)
