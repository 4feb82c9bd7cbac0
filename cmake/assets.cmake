# The built-in asset table: a build tool packs every file of a folder into a
# generated C++ source (Brotli streams plus a perfect-hash index) that defines
# lq::config::built_in_assets().
#
#   lq_assets          the front-end build (dist/), linked into the program
#   lq_fixture_assets  tests/config/fixture-assets/, linked into lq_tests
#
# Both are object libraries, so the table's definition is always linked in,
# whatever the order of the static libraries that refer to it.

add_executable(pack_assets
  ${CMAKE_SOURCE_DIR}/src/config/tools/pack_assets.cpp
  ${CMAKE_SOURCE_DIR}/src/config/asset_index.cpp
  ${CMAKE_SOURCE_DIR}/src/config/mime_types.cpp
  ${CMAKE_SOURCE_DIR}/src/base/utf8.cpp)
target_include_directories(pack_assets PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(pack_assets PRIVATE PkgConfig::BROTLI)

# lq_asset_table(<target> <folder> [QUALITY <0..11>]): an object library holding
# the table of every file under <folder>. Adding, changing or removing a file
# there rebuilds the table.
function(lq_asset_table target folder)
  cmake_parse_arguments(ARG "" "QUALITY" "" ${ARGN})
  if(NOT ARG_QUALITY)
    set(ARG_QUALITY 11)
  endif()
  set(output ${CMAKE_BINARY_DIR}/generated/${target}_table.cpp)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
  list(SORT files)
  # The list of files, rewritten only when it changes: a removed file then
  # still triggers a rebuild of the table.
  string(REPLACE ";" "\n" listing "${files}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/${target}_files.txt CONTENT "${listing}\n")
  add_custom_command(OUTPUT ${output}
    COMMAND pack_assets ${folder} ${output} --quality ${ARG_QUALITY}
    DEPENDS pack_assets ${files} ${CMAKE_BINARY_DIR}/generated/${target}_files.txt
    COMMENT "Packing ${folder} into ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${output})
  target_link_libraries(${target} PUBLIC lq_host)
endfunction()

lq_asset_table(lq_fixture_assets ${CMAKE_SOURCE_DIR}/tests/config/fixture-assets QUALITY 5)
target_link_libraries(lq_tests PRIVATE lq_fixture_assets)

if(NOT LQ_TESTS_ONLY)
  set(LQ_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
  # Watch dist/ even while it is missing, so that building the pages later
  # makes the next build pick them up.
  file(GLOB_RECURSE LQ_DIST_FILES CONFIGURE_DEPENDS ${LQ_DIST_DIR}/*)
  if(EXISTS ${LQ_DIST_DIR}/index.html)
    lq_asset_table(lq_assets ${LQ_DIST_DIR})
  else()
    set(output ${CMAKE_BINARY_DIR}/generated/lq_assets_table.cpp)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E echo "error: ${LQ_DIST_DIR}/index.html is missing: the pages are not built. Run 'npm run build' (or 'make build') first."
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
    add_library(lq_assets OBJECT ${output})
    target_link_libraries(lq_assets PUBLIC lq_host)
  endif()
  # Built when the program needs it, so host-only builds work without pages.
  set_target_properties(lq_assets PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

if(NOT LQ_TESTS_ONLY)
  # bench/assets runs it.
  add_executable(lq_asset_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/asset_table.cpp)
  target_link_libraries(lq_asset_bench PRIVATE lq_assets)
endif()
