/*
 * Fills in the framework's configuration: build_app_context sets the identity, takes its single
 * window from main_window_spec and moves the given asset server in, so the caller hands that
 * server over for good.
 */
#include "shell/app_context.h"

namespace lq::shell {

lq::fw::WindowSpec main_window_spec() {
  lq::fw::WindowSpec spec;
  spec.label = "main";
  spec.url = "index.html";
  spec.title = kProductName;
  spec.width = 1100;
  spec.height = 760;
  spec.min_width = 480;
  spec.min_height = 360;
  return spec;
}

lq::fw::AppContext build_app_context(lq::fw::AssetServer assets) {
  lq::fw::AppContext ctx;
  ctx.product_name = kProductName;
  ctx.version = kVersion;
  ctx.identifier = lq::fw::kAppIdentifier;
  ctx.windows = {main_window_spec()};
  ctx.assets = std::move(assets);
  return ctx;
}

}  // namespace lq::shell
