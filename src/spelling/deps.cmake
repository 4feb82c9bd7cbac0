# Spelling: Hunspell, and the built-in English dictionary embedded in the
# program from the npm package dictionary-en (its licence file stays beside
# the texts in node_modules/dictionary-en/license).
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
target_link_libraries(lq_spelling PUBLIC PkgConfig::HUNSPELL)

set(LQ_DICTIONARY_EN_DIR ${CMAKE_SOURCE_DIR}/node_modules/dictionary-en)
foreach(part index.aff index.dic license)
  if(NOT EXISTS ${LQ_DICTIONARY_EN_DIR}/${part})
    message(FATAL_ERROR "${LQ_DICTIONARY_EN_DIR}/${part} is missing: run scripts/install-deps (npm ci) first")
  endif()
endforeach()

# The texts are pulled in with the assembler's .incbin, so the object file is
# rebuilt whenever either text changes.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/spelling/builtin_dictionary.cpp PROPERTIES
  COMPILE_DEFINITIONS "LQ_EN_US_AFF=\"${LQ_DICTIONARY_EN_DIR}/index.aff\";LQ_EN_US_DIC=\"${LQ_DICTIONARY_EN_DIR}/index.dic\""
  OBJECT_DEPENDS "${LQ_DICTIONARY_EN_DIR}/index.aff;${LQ_DICTIONARY_EN_DIR}/index.dic")
