#pragma once
// The application's fixed configuration: identity, the first window and the
// built-in pages it serves.
#include "framework/builder.h"
#include "lq_version.h"

namespace lq::shell {

inline constexpr const char* kProductName = "LumenQuill";
inline constexpr const char* kVersion = LQ_VERSION;

// The window the program opens at start.
lq::fw::WindowSpec main_window_spec();

// The whole configuration, serving pages through `assets`.
lq::fw::AppContext build_app_context(lq::fw::AssetServer assets);

}  // namespace lq::shell
