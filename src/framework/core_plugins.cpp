// The framework operations that work through the App and Window interfaces
// alone, so every backend shares them.
#include <functional>

#include "framework/app.h"
#include "base/log_line.h"
#include "framework/opener.h"
#include "framework/plugin_router.h"

namespace lq::fw {
namespace {

Json position_json(PhysicalPosition p) { return Json{{"x", p.x}, {"y", p.y}}; }
Json size_json(PhysicalSize s) { return Json{{"width", s.width}, {"height", s.height}}; }

Json monitor_json(const Monitor& m) {
  return Json{{"name", m.name},
              {"position", position_json(m.position)},
              {"size", size_json(m.size)},
              {"workArea", Json{{"position", position_json(m.work_position)}, {"size", size_json(m.work_size)}}},
              {"scaleFactor", m.scale_factor}};
}

// An empty optional becomes a rejection, so `what` must be a noun that completes the sentence,
// such as "title". Callers spell out T because it cannot be deduced through std::function from a
// lambda or a plain function.
template <class T>
void reply_optional(PluginCall& c, const std::optional<T>& v, const std::function<Json(const T&)>& to_json,
                    const char* what) {
  if (v)
    c.responder->resolve(to_json(*v));
  else
    c.responder->reject(std::string("failed to read the window's ") + what);
}

// Success resolves with null. `what` must be a verb phrase: "close the window" gives "failed to
// close the window".
void reply_done(PluginCall& c, bool ok, const char* what) {
  if (ok)
    c.responder->resolve(nullptr);
  else
    c.responder->reject(std::string("failed to ") + what);
}

// Runs `fn` with the calling window, or rejects when it is gone.
void with_window(PluginCall& c, const std::function<void(Window&)>& fn) {
  // The label comes from the calling page, so an operation acts on the caller's own window. `fn`
  // finishes before this returns, which is why callers can capture `c` and their locals by
  // reference.
  auto w = c.app.window(c.window_label);
  if (!w) {
    c.responder->reject("window not found: " + c.window_label);
    return;
  }
  fn(*w);
}

// Nothing is converted: 1 or "true" counts as missing. `out` is written only on success.
bool bool_arg(const Json& args, const char* key, bool& out) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

// Each handler answers its responder once before returning, on the failing paths too; a new
// operation has to do the same or the page's call stays unanswered.
void add_core_plugin_operations(PluginRouter& r) {
  r.add("plugin:app|version", [](PluginCall& c) { c.responder->resolve(c.app.version()); });
  r.add("plugin:app|name", [](PluginCall& c) { c.responder->resolve(c.app.name()); });
  r.add("plugin:app|identifier", [](PluginCall& c) { c.responder->resolve(kAppIdentifier); });

  r.add("plugin:window|outer_position", [](PluginCall& c) {
    with_window(c, [&](Window& w) {
      reply_optional<PhysicalPosition>(c, w.outer_position(), position_json, "position");
    });
  });
  r.add("plugin:window|outer_size", [](PluginCall& c) {
    with_window(c, [&](Window& w) { reply_optional<PhysicalSize>(c, w.outer_size(), size_json, "size"); });
  });
  r.add("plugin:window|inner_size", [](PluginCall& c) {
    with_window(c, [&](Window& w) { reply_optional<PhysicalSize>(c, w.inner_size(), size_json, "size"); });
  });
  r.add("plugin:window|scale_factor", [](PluginCall& c) {
    with_window(c, [&](Window& w) {
      reply_optional<double>(c, w.scale_factor(), [](const double& d) { return Json(d); }, "scale factor");
    });
  });
  r.add("plugin:window|current_monitor", [](PluginCall& c) {
    with_window(c, [&](Window& w) {
      auto m = w.current_monitor();
      // Being on no monitor is a normal answer here, so it resolves with null where the optional
      // getters reject.
      c.responder->resolve(m ? monitor_json(*m) : Json(nullptr));
    });
  });
  r.add("plugin:window|available_monitors", [](PluginCall& c) {
    auto ms = c.app.available_monitors();
    // An unreadable list is rejected, while a readable but empty one resolves to an empty array.
    if (!ms) {
      c.responder->reject("failed to read the monitors");
      return;
    }
    Json out = Json::array();
    for (const auto& m : *ms) out.push_back(monitor_json(m));
    c.responder->resolve(std::move(out));
  });
  r.add("plugin:window|primary_monitor", [](PluginCall& c) {
    auto ms = c.app.available_monitors();
    // The first monitor in the system's order stands for the primary one. Unreadable and empty
    // lists both resolve to null.
    c.responder->resolve(ms && !ms->empty() ? monitor_json(ms->front()) : Json(nullptr));
  });
  r.add("plugin:window|is_fullscreen", [](PluginCall& c) {
    with_window(c, [&](Window& w) {
      reply_optional<bool>(c, w.is_fullscreen(), [](const bool& b) { return Json(b); }, "full-screen state");
    });
  });
  r.add("plugin:window|title", [](PluginCall& c) {
    with_window(c, [&](Window& w) {
      reply_optional<std::string>(c, w.title(), [](const std::string& s) { return Json(s); }, "title");
    });
  });
  r.add("plugin:window|set_fullscreen", [](PluginCall& c) {
    bool on = false;
    // Arguments are checked before the window is looked up, so a bad value is reported as such
    // even when the window is gone.
    if (!bool_arg(c.args, "value", on)) {
      c.responder->reject("invalid args `value` for command set_fullscreen: expected a boolean");
      return;
    }
    with_window(c, [&](Window& w) { reply_done(c, w.set_fullscreen(on), "set full screen"); });
  });
  r.add("plugin:window|set_title", [](PluginCall& c) {
    auto it = c.args.find("value");
    if (it == c.args.end() || !it->is_string()) {
      c.responder->reject("invalid args `value` for command set_title: expected a string");
      return;
    }
    // `it` points into c.args, which stays valid because with_window runs the lambda before this
    // handler returns.
    with_window(c, [&](Window& w) { reply_done(c, w.set_title(it->get<std::string>()), "set the title"); });
  });
  r.add("plugin:window|close", [](PluginCall& c) {
    // close() runs before the answer is sent, as its result decides between resolving and
    // rejecting; compare destroy below.
    with_window(c, [&](Window& w) { reply_done(c, w.close(), "close the window"); });
  });
  r.add("plugin:window|destroy", [](PluginCall& c) {
    // Answer first: the page goes away with its window.
    auto w = c.app.window(c.window_label);
    if (!w) {
      c.responder->reject("window not found: " + c.window_label);
      return;
    }
    c.responder->resolve(nullptr);
    // The lambda holds its own copy of the pointer, keeping the window object alive until the main
    // loop gets to it. The result of destroy() cannot reach the page, which has already been
    // answered.
    c.app.post_to_main([w] { w->destroy(); });
  });
  r.add("plugin:window|show", [](PluginCall& c) {
    with_window(c, [&](Window& w) { reply_done(c, w.show(), "show the window"); });
  });
  r.add("plugin:window|start_dragging", [](PluginCall& c) {
    with_window(c, [&](Window& w) { reply_done(c, w.start_dragging(), "start dragging"); });
  });

  r.add("plugin:opener|open_url", [](PluginCall& c) {
    auto it = c.args.find("url");
    if (it == c.args.end() || !it->is_string()) {
      c.responder->reject("invalid args `url` for command open_url: expected a string");
      return;
    }
    std::string url = it->get<std::string>();
    // The check comes before the launch, so a refused address never reaches the default program.
    if (!opener_allows_url(url)) {
      c.responder->reject("Not allowed to open url " + url);
      return;
    }
    // An empty text means the launch was handed over; otherwise the same text goes to the log and
    // to the page.
    std::string err = open_url_with_default_program(url);
    if (err.empty()) {
      c.responder->resolve(nullptr);
    } else {
      lq::log_line("could not open " + url + ": " + err);
      c.responder->reject(err);
    }
  });
}

}  // namespace lq::fw
