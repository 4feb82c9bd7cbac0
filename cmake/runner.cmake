# build/lq-invoke: the command runner (JSON requests on stdin, replies and
# events on stdout), on the display-free backend. See tests/support/lq_invoke.cpp.
if(NOT LQ_TESTS_ONLY)
  add_executable(lq-invoke ${CMAKE_SOURCE_DIR}/tests/support/lq_invoke.cpp)
  target_link_libraries(lq-invoke PRIVATE lq_fake lq_host)
  set_target_properties(lq-invoke PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME lq_invoke_smoke
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/lq_invoke_smoke.sh $<TARGET_FILE:lq-invoke>)
endif()

# `make run` and `make build` bundle the pages only when their inputs changed.
add_test(NAME make_pages_only_when_changed
         COMMAND ${CMAKE_SOURCE_DIR}/tests/support/make_pages_test.sh ${CMAKE_SOURCE_DIR})
