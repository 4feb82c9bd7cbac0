# cmake -DSOURCE_DIR=<i18n folder> -DOUTPUT=<file.cpp> -P embed_catalogs.cmake
# Writes the six translation catalogs into a C++ source as byte arrays, in the
# order en, es, fr, de, it, pt.
set(codes en es fr de it pt)
set(body "// Generated from i18n/*.json at build time; do not edit.\n#include \"menu/catalog_texts.h\"\n\nnamespace lq::menu {\nnamespace {\n")
foreach(code ${codes})
  file(READ ${SOURCE_DIR}/${code}.json hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char k_${code}[] = {\n${bytes}};\n")
endforeach()
string(APPEND body "std::string_view view(const unsigned char* p, size_t n) { return {reinterpret_cast<const char*>(p), n}; }\n}  // namespace\n\n")
string(APPEND body "const std::array<CatalogText, 6>& bundled_catalog_texts() {\n  static const std::array<CatalogText, 6> texts = {{\n")
foreach(code ${codes})
  string(APPEND body "      {\"${code}\", view(k_${code}, sizeof k_${code})},\n")
endforeach()
string(APPEND body "  }};\n  return texts;\n}\n\n}  // namespace lq::menu\n")
file(WRITE ${OUTPUT} "${body}")
