#pragma once
// The updater's one error convention. Every updater step that can fail
// returns UpdateResult<T> (UpdateStatus when it has no value): the host's
// Result with an UpdateError in place of an AppError kind, because the
// updater's calls reject with a text that says what went wrong, and that text
// is also what the log records. A parser that only tells whether a text is
// one at all (parse_semantic_version, decode_base64) returns std::optional.
#include <string>

#include "base/app_error.h"

namespace lq::updater {

struct UpdateError {
  std::string message;
};

template <class T>
using UpdateResult = Result<T, UpdateError>;
using UpdateStatus = UpdateResult<Unit>;

}  // namespace lq::updater
