/*
 * Answers a page path from the built-in assets, moving the type and bytes into the framework's
 * response.
 */
#include "shell/page_assets.h"

#include "config/built_in_assets.h"
#include "config/page_request.h"

namespace lq::shell {

lq::fw::AssetResponse serve_built_in_page(std::string_view path) {
  auto answer = lq::config::answer_page_request(lq::config::built_in_assets(), path);
  return {answer.status, std::move(answer.mime), std::move(answer.bytes)};
}

}  // namespace lq::shell
