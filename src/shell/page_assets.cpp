#include "shell/page_assets.h"

namespace lq::shell {

// A minimal page until the asset table is linked in.
lq::fw::AssetResponse serve_built_in_page(std::string_view) {
  static constexpr const char* kPage = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="UTF-8"><title>LumenQuill</title></head>
<body><div id="root"></div></body></html>
)HTML";
  return {200, "text/html", kPage};
}

}  // namespace lq::shell
