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

// Lists and records whose JSON text is this long or longer reach the page as that text.
inline constexpr size_t kJsonTextReplyBytes = 64 * 1024;

// The JSON text of `value` when it is a list or record of at least
// `kJsonTextReplyBytes`, else nothing. WebKit hands a reply object to the page
// value by value, which stalls the page for a quarter of a second at a few
// thousand folder entries; the page parses the same text in milliseconds.
std::optional<std::string> json_text_reply(const Json& value);

}  // namespace lq::fw::gtk
