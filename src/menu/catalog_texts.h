#pragma once
// The six translation catalogs as they are built into the program.
#include <array>
#include <string_view>

namespace lq::menu {

struct CatalogText {
  std::string_view code;  // "en", "es", "fr", "de", "it", "pt"
  std::string_view json;  // the catalog file's UTF-8 JSON text
};

// In the order en, es, fr, de, it, pt. Generated at build time.
const std::array<CatalogText, 6>& bundled_catalog_texts();

}  // namespace lq::menu
