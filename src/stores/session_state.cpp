/*
 * Stores which documents were open and which was active, and repairs that record when it is
 * loaded. A save writes the state as given; a load drops paths that have gone missing, picks a new
 * active path if needed, and writes the result back if anything changed. SessionStateLock covers
 * each load and each save.
 */
#include "stores/session_state.h"

#include <algorithm>
#include <mutex>

#include "stores/json_store.h"
#include "stores/path_existence.h"
#include "stores/record_reading.h"
#include "stores/store_locks.h"
#include "stores/store_paths.h"

namespace lq::stores {

Json session_state_to_json(const SessionState& s) {
  Json j = Json::object();
  // Set before the loop so that an empty session still writes [] for this key.
  j["openPaths"] = Json::array();
  for (const std::string& p : s.openPaths) j["openPaths"].push_back(p);
  j["activePath"] = s.activePath ? Json(*s.activePath) : Json(nullptr);
  return j;
}

// Both fields are optional, so {} and [] read as an empty session. One path that is not a string
// fails the whole read.
std::optional<SessionState> session_state_from_json(const Json& v, std::string& error) {
  SessionState s;
  std::vector<RecordField> fields = {
      {"openPaths", false,
       [&](const Json& j, std::string& err) {
         if (!j.is_array()) {
           err = "invalid type: " + json_type_text(j) + ", expected a sequence";
           return false;
         }
         for (const Json& item : j) {
           std::string p;
           if (!read_string_value(item, p, err)) return false;
           s.openPaths.push_back(std::move(p));
         }
         return true;
       }},
      {"activePath", false,
       [&](const Json& j, std::string& err) {
         if (j.is_null()) return true;
         std::string p;
         if (!read_string_value(j, p, err)) return false;
         s.activePath = std::move(p);
         return true;
       }},
  };
  if (!read_record(v, "struct SessionState", fields, error)) return std::nullopt;
  return s;
}

// Returns true when the state changed and needs saving. With a, b and c open, b active and b
// missing, it leaves a and c open, makes c active and returns true.
bool prune_session_state(SessionState& state) {
  const size_t before = state.openPaths.size();
  std::erase_if(state.openPaths,
                [](const std::string& p) { return test_path_existence(p) == PathExistence::Missing; });
  const bool count_changed = state.openPaths.size() != before;
  if (!state.activePath) return count_changed;
  // The active path must be one of the open ones. If it is not, the last open path takes over, or
  // none when the list is empty. This counts as a change even when no path was missing.
  if (std::find(state.openPaths.begin(), state.openPaths.end(), *state.activePath) != state.openPaths.end())
    return count_changed;
  if (state.openPaths.empty())
    state.activePath.reset();
  else
    state.activePath = state.openPaths.back();
  return true;
}

Result<SessionState> load_session_state(fw::App& app) {
  auto path = session_path(app);
  if (!path) return path.error();
  std::lock_guard lock(app.state<SessionStateLock>().mutex);
  SessionState state = load_store<SessionStore>(*path);
  // An unchanged state is returned without a write. If the write fails, the load fails too.
  if (prune_session_state(state)) {
    Status saved = save_store<SessionStore>(*path, state);
    if (!saved) return saved.error();
  }
  return state;
}

Status save_session_state(fw::App& app, const SessionState& state) {
  auto path = session_path(app);
  if (!path) return path.error();
  std::lock_guard lock(app.state<SessionStateLock>().mutex);
  return save_store<SessionStore>(*path, state);
}

}  // namespace lq::stores
