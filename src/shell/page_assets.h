#pragma once
// Where the app scheme gets its answers: the pages built into the program.
#include <string_view>

#include "framework/builder.h"

namespace lq::shell {

lq::fw::AssetResponse serve_built_in_page(std::string_view path);

}  // namespace lq::shell
