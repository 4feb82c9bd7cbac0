#pragma once
// The JSON value type shared by the host and the framework. Objects keep their
// keys in insertion order, so replies come out with their fields in the order
// the code writes them.
#include <nlohmann/json.hpp>

namespace lq {
using Json = nlohmann::ordered_json;
}  // namespace lq
