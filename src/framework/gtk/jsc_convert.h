#pragma once
// Turning host JSON values into JavaScript values directly, so a large reply
// is never printed as JSON and parsed again in the page.
#include <jsc/jsc.h>

#include "base/json.h"

namespace lq::fw::gtk {

// A new JavaScript value (transfer full) equal to `value`. Strings are built
// from their UTF-8 bytes; invalid sequences become U+FFFD.
JSCValue* json_to_jsc(JSCContext* ctx, const Json& value);

}  // namespace lq::fw::gtk
