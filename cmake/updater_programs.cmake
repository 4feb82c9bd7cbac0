# The update settings each program is built with: the program gets the
# release endpoint and key; lumenquill-e2e, a test-only build of the same
# program, takes them from the end-to-end test (src/updater/build/e2e_settings.cpp).
if(NOT LQ_TESTS_ONLY)
  set(LQ_RELEASE_SETTINGS ${CMAKE_SOURCE_DIR}/src/updater/build/release_settings.cpp)
  set_source_files_properties(${LQ_RELEASE_SETTINGS} PROPERTIES
    COMPILE_DEFINITIONS "LQ_UPDATE_ENDPOINT=\"${LQ_UPDATE_ENDPOINT}\";LQ_UPDATE_PUBKEY=\"${LQ_UPDATE_PUBKEY}\"")
  target_sources(lumenquill PRIVATE ${LQ_RELEASE_SETTINGS})

  add_executable(lumenquill-e2e ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/updater/build/e2e_settings.cpp)
  target_link_libraries(lumenquill-e2e PRIVATE lq_assets lq_host lq_gtk)
endif()
