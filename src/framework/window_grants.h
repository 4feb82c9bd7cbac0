#pragma once
// Which window may call which of the framework's own operations
// ("plugin:<module>|<operation>"). The table is fixed when the program is
// built; the program's own commands never pass through it.
#include <string>
#include <string_view>
#include <vector>

namespace lq::fw {

// One grant: the windows it names (label patterns, "*" matching any run of
// characters, case-sensitive) and the operation keys it allows them.
struct WindowGrant {
  std::vector<std::string> windows;
  std::vector<std::string> operations;
};

// The program's grants: the editor windows, the drag ghost and the settings window.
const std::vector<WindowGrant>& window_grants();

// Whether a window label matches a grant's pattern.
bool window_label_matches(std::string_view pattern, std::string_view label);

// Whether the window labelled `window_label` may call the operation `key`.
bool window_may_call(const std::string& key, const std::string& window_label);

}  // namespace lq::fw
