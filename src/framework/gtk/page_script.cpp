#include "framework/gtk/page_script.h"

#include <glib.h>

#include "base/json.h"

namespace lq::fw::gtk {
namespace {

// Web, mail and telephone links that ask for a new window (target "_blank",
// or Ctrl/Shift held) open in the user's default program. Runs after the
// page's own handlers (bubbling on window), so a click a page handler has
// cancelled is left alone.
constexpr const char* kLinkClickScript = R"JS(
window.addEventListener('click', function (e) {
  if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
  var path = typeof e.composedPath === 'function' ? e.composedPath() : [];
  var link = null;
  for (var i = 0; i < path.length; i++) {
    var n = path[i];
    if (n && (n.tagName === 'A' || n.tagName === 'AREA') && n.href) { link = n; break; }
  }
  if (!link) return;
  if (!(link.target === '_blank' || e.ctrlKey || e.shiftKey)) return;
  var protocol;
  try { protocol = new URL(link.href).protocol; } catch (_) { return; }
  if (['http:', 'https:', 'mailto:', 'tel:'].indexOf(protocol) < 0) return;
  e.preventDefault();
  var p = window.webkit.messageHandlers.lq.postMessage({
    cmd: 'plugin:opener|open_url', args: JSON.stringify({ url: link.href })
  });
  if (p && p.catch) p.catch(function () {});
}, false);
)JS";

// One random identifier for this run of the program, the same in every page:
// what a page must do once per run (the install ping) is keyed by it.
const std::string& run_id() {
  static const std::string id = [] {
    gchar* uuid = g_uuid_string_random();
    std::string s = uuid;
    g_free(uuid);
    return s;
  }();
  return id;
}

// Every object the main frame posts to the bridge carries the window's key.
// The key goes onto the handlers' prototype, which lives as long as the page:
// a handler object may be made anew after the page dropped the last one.
constexpr const char* kBridgeKeyScript = R"JS(
(function (key) {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.lq;
  if (!handler) return;
  var proto = Object.getPrototypeOf(handler);
  var post = proto.postMessage;
  Object.defineProperty(proto, 'postMessage', {
    value: function (message) {
      if (message !== null && typeof message === 'object') message = Object.assign({}, message, { key: key });
      return post.call(this, message);
    }
  });
})()JS";

}  // namespace

std::string page_start_script(const std::string& label, const std::string& name, const std::string& version,
                              const std::string& bridge_key) {
  Json info = {{"label", label}, {"name", name}, {"version", version}, {"runId", run_id()}};
  std::string s = "(function(){\n";
  s += "if (window.__LQ_WINDOW__) return;\n";
  s += kBridgeKeyScript + Json(bridge_key).dump() + ");\n";
  s += "Object.defineProperty(window, '__LQ_WINDOW__', {value: Object.freeze(" +
       info.dump(-1, ' ', false, Json::error_handler_t::replace) + "), enumerable: false});\n";
  s += kLinkClickScript;
  s += "})();\n";
  return s;
}

}  // namespace lq::fw::gtk
