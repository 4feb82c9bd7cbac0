#pragma once
// The window-state file: the size, position and a few flags of the windows it
// keeps, restored when such a window is built and recorded while it lives.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lq::fw {

// One window's stored state. Sizes are the inner size, positions the outer
// top-left corner; all in physical pixels.
struct WindowStateRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t prev_x = 0;  // position before the window was last maximised
  int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;  // recorded, never applied
  bool operator==(const WindowStateRecord&) const = default;
};

// Which windows the service keeps.
struct WindowStateSettings {
  std::vector<std::string> denylist;
  std::function<bool(const std::string& label)> filter;
  std::string file_name = ".window-state.json";

  bool keeps(const std::string& label) const;
};

using WindowStateMap = std::map<std::string, WindowStateRecord>;

// Reads the file; a missing or unreadable file, or one that does not parse,
// gives no records. Records with missing or ill-typed keys are skipped.
WindowStateMap read_window_state(const std::filesystem::path& file);

// Writes the records whole (pretty-printed UTF-8 JSON) through a temporary
// file and a rename. Returns the empty text or what went wrong.
std::string write_window_state(const std::filesystem::path& file, const WindowStateMap& records);

}  // namespace lq::fw
