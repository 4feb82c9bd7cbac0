#pragma once
// Whether a path names an existing file or folder, as the pruning of the
// recent-files list and the session asks it.
#include <string_view>

namespace lq::stores {

enum class PathExistence {
  Exists,   // the path resolves (links followed; folders count)
  Missing,  // the system says it is not there
  Unknown,  // the test itself failed (no access, a name the system refuses)
};

PathExistence test_path_existence(std::string_view path);

}  // namespace lq::stores
