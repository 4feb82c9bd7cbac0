/*
 * Evaluates a script in a page and turns the number it yields into a yes or no for the receipt,
 * which travels through WebKit's C callback as a heap copy.
 */
#include "framework/gtk/event_receipt.h"

#include "base/log_line.h"

namespace lq::fw::gtk {

namespace {

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the copy made in evaluate_with_receipt, so it is freed on leaving, after the call
  // below.
  std::unique_ptr<EventReceipt> receipt(static_cast<EventReceipt*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  bool taken = false;
  if (value) {
    // An answer of 2 gives true; 0 or a value that is not a number gives false.
    taken = jsc_value_is_number(value) && jsc_value_to_double(value) > 0;
    g_object_unref(value);
  } else {
    lq::log_line(std::string("an event did not reach its page: ") + (error ? error->message : "no answer"));
    g_clear_error(&error);
  }
  (*receipt)(taken);
}

}  // namespace

void evaluate_with_receipt(WebKitWebView* view, const std::string& script, EventReceipt receipt) {
  auto* held = new EventReceipt(std::move(receipt));
  webkit_web_view_evaluate_javascript(view, script.data(), gssize(script.size()), nullptr, nullptr, nullptr,
                                      on_evaluated, held);
}

}  // namespace lq::fw::gtk
