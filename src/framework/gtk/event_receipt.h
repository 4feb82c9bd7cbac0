#pragma once
// Running an event's delivery script in a page and hearing whether a listener took it.
#include <webkit2/webkit2.h>

#include <string>

#include "framework/app.h"

namespace lq::fw::gtk {

// Runs `script`, which answers how many listeners of the page ran with the
// event, and calls `receipt` once on the main thread: true for an answer above
// zero; false for none, a failed script or a page that went meanwhile.
void evaluate_with_receipt(WebKitWebView* view, const std::string& script, EventReceipt receipt);

}  // namespace lq::fw::gtk
