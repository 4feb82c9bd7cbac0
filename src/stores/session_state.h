#pragma once
// The documents open in the window "main", kept in "session.json" so that
// they come back at the next start.
#include <optional>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "framework/app.h"
#include "base/json.h"
#include "base/json_text.h"

namespace lq::stores {

struct SessionState {
  std::vector<std::string> openPaths;     // tab order, exactly as sent
  std::optional<std::string> activePath;  // null: no active document with a path

  bool operator==(const SessionState&) const = default;
};

// Both keys always: {"openPaths": [...], "activePath": string or null}.
Json session_state_to_json(const SessionState& s);
// An object (both keys optional, others ignored) or an array of at most two
// values in field order; "openPaths" a list of strings, "activePath" a string
// or null.
std::optional<SessionState> session_state_from_json(const Json& v, std::string& error);

// How "session.json" is read and written (see json_store.h).
struct SessionStore {
  using Record = SessionState;
  static constexpr DuplicateKeys duplicates = DuplicateKeys::Reject;
  static Record fallback() { return {}; }
  static std::optional<Record> read(const Json& v, std::string& error) { return session_state_from_json(v, error); }
  static Json write(const Record& r) { return session_state_to_json(r); }
};

// Drops open paths the file system reports as missing (kept when the test
// fails) and makes the active path one of the remaining ones: the last of
// them when it is not among them, none when none remains. Tells whether
// anything changed.
bool prune_session_state(SessionState& state);

// The commands; both hold SessionStateLock.
Result<SessionState> load_session_state(fw::App& app);
Status save_session_state(fw::App& app, const SessionState& state);

}  // namespace lq::stores
