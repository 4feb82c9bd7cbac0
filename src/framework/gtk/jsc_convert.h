#pragma once
// Turning host JSON values into JavaScript values for the page's replies.
#include <jsc/jsc.h>

#include <optional>
#include <string>

#include "base/json.h"

namespace lq::fw::gtk {

// A new JavaScript value (transfer full) equal to `value`. Strings are built
// from their UTF-8 bytes; invalid sequences become U+FFFD.
JSCValue* json_to_jsc(JSCContext* ctx, const Json& value);

// The JSON text of `value` when it is a list or record, else nothing: lists
// and records reach the page as their text, which the page parses. WebKit
// hands a reply object over value by value through a hash table, so a
// record's keys would arrive in another order than the host wrote them, and
// a few thousand folder entries would stall the page for a quarter of a
// second; the text keeps the order and is parsed in milliseconds.
std::optional<std::string> json_text_reply(const Json& value);

}  // namespace lq::fw::gtk
