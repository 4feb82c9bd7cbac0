#pragma once
// One top-level window with its webview, as the host sees it.
//
// Every operation may be called from any thread; a backend carries it to the
// main loop and waits for the answer. Operations that can fail report it
// (false / nullopt) and never throw; after the window is destroyed they all fail.
#include <cstdint>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/geometry.h"

namespace lq::fw {

enum class NativeTheme { Light, Dark };

// How a window looks from its first frame, before its page paints.
struct FirstLook {
  std::optional<NativeTheme> theme;  // none: the system's
  std::string background;            // the page's background, "#rrggbb"; empty: the theme's usual one
};

// How a window is built. Sizes are logical pixels, as the window spec gives them.
struct WindowSpec {
  std::string label;
  std::string url = "index.html";  // page path inside the built-in assets, may carry "?query"
  std::string title = "LumenQuill";
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool resizable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool focus = true;          // take the input focus when shown
  bool skip_taskbar = false;
  bool shadow = true;
  bool visible = true;
  bool center = false;
  // Outer top-left corner in logical pixels; none: the framework's default place.
  std::optional<double> x;
  std::optional<double> y;
  // None: the theme the other windows have now.
  std::optional<FirstLook> first_look;
  // The label of a window whose page process the new page shares (none: a process of its
  // own): the page then loads without a process being started for it.
  std::optional<std::string> share_process_with;
};

enum class WindowEventKind {
  Destroyed,
  Resized,
  Moved,
  CloseRequested,
  Focused,
  DragEnter,
  DragOver,
  DragDrop,
  DragLeave,
};

struct WindowEvent {
  WindowEvent() = default;
  explicit WindowEvent(WindowEventKind k) : kind(k) {}
  WindowEventKind kind = WindowEventKind::Resized;
  PhysicalSize size;                // Resized
  PhysicalPosition position;        // Moved, Drag* (pointer, physical, window-relative)
  bool focused = false;             // Focused
  std::vector<std::string> paths;   // DragEnter, DragDrop
};

using WindowEventHandler = std::function<void(const WindowEvent&)>;

class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;

  virtual std::optional<PhysicalPosition> outer_position() = 0;
  virtual std::optional<PhysicalSize> outer_size() = 0;
  virtual std::optional<PhysicalSize> inner_size() = 0;
  // The monitor the window is on; nullopt when the query fails or there is none.
  virtual std::optional<Monitor> current_monitor() = 0;
  virtual std::optional<double> scale_factor() = 0;
  // Whether the window has the input focus; nullopt when the query fails.
  virtual std::optional<bool> is_focused() { return std::nullopt; }

  virtual bool set_position(PhysicalPosition outer_top_left) = 0;
  virtual bool set_inner_size(PhysicalSize size) = 0;
  // Waits until the window manager has acted on the moves and sizes asked for
  // so far: the window is on screen and has been told where it stands since,
  // so the queries above read where it is, not where it was. At most
  // `timeout`; true when placed. Never on the main thread (it answers false).
  virtual bool wait_until_placed(std::chrono::milliseconds timeout) {
    (void)timeout;
    return true;
  }
  // Centre in the work area of the monitor nearest to the window.
  virtual bool center() = 0;
  virtual bool set_focus() = 0;
  // nullopt: follow the system's theme.
  virtual bool set_theme(std::optional<NativeTheme> theme) = 0;
  // The theme with the background its page paints, shown until the page paints.
  virtual bool set_look(const FirstLook& look) { return set_theme(look.theme); }
  virtual bool set_fullscreen(bool on) = 0;
  virtual std::optional<bool> is_fullscreen() = 0;
  virtual bool set_ignore_cursor_events(bool ignore) = 0;
  virtual bool set_title(const std::string& title) = 0;
  virtual std::optional<std::string> title() = 0;
  // Begin moving the window with the pointer (the pointer button is held).
  virtual bool start_dragging() = 0;
  virtual bool show() = 0;
  virtual bool hide() = 0;
  // Takes the application menu bar off this window. A backend without
  // per-window menus reports false.
  virtual bool remove_menu() { return false; }

  // Ask the page to close: it receives a close request it may prevent.
  virtual bool close() = 0;
  // Destroy at once; the page is not asked.
  virtual bool destroy() = 0;

  // Handlers run on the main thread, in registration order.
  virtual void on_event(WindowEventHandler handler) = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace lq::fw
