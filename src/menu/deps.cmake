# The six translation catalogs are built into the host: a generated source
# holds their bytes, rebuilt whenever a catalog changes.
set(LQ_CATALOG_FILES
  ${CMAKE_SOURCE_DIR}/i18n/en.json ${CMAKE_SOURCE_DIR}/i18n/es.json ${CMAKE_SOURCE_DIR}/i18n/fr.json
  ${CMAKE_SOURCE_DIR}/i18n/de.json ${CMAKE_SOURCE_DIR}/i18n/it.json ${CMAKE_SOURCE_DIR}/i18n/pt.json)
set(LQ_CATALOG_SOURCE ${CMAKE_BINARY_DIR}/generated/menu_catalog_texts.cpp)
add_custom_command(OUTPUT ${LQ_CATALOG_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/i18n -DOUTPUT=${LQ_CATALOG_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/src/menu/tools/embed_catalogs.cmake
  DEPENDS ${LQ_CATALOG_FILES} ${CMAKE_SOURCE_DIR}/src/menu/tools/embed_catalogs.cmake
  COMMENT "Embedding the translation catalogs"
  VERBATIM)
target_sources(lq_menu PRIVATE ${LQ_CATALOG_SOURCE})
