/*
 * Registers the calls through which a page checks for, downloads, installs and releases updates. A
 * check stores what it finds under a new rid, and the later calls look it up by that number.
 * Arguments are tested in the handler itself, while network and installation work goes to
 * run_in_background and answers through a copied responder. The handlers share one UpdaterState,
 * whose busy flag admits a single download or installation at a time. "install" needs an earlier
 * "download" for the same rid.
 */
#include "updater/updater_operations.h"

#include <map>
#include <mutex>

#include "base/log_line.h"
#include "framework/app.h"

namespace lq::updater {
namespace {

// Progress reports are gathered to at least this many bytes (and sent at the
// end), so a large download does not flood the page with events.
constexpr uint64_t kProgressStep = 64 * 1024;

// Held by shared_ptr, so a task that is still downloading keeps its update alive even when the
// page closes the rid meanwhile.
struct UpdateResource {
  AvailableUpdate update;
  std::optional<std::string> verified;  // after "download"
};

// The updates handed to pages, by resource id, and the one installation that
// may run at a time.
struct UpdaterState {
  // Guards the members below and also the `verified` field of each stored update, since handlers
  // and background tasks both touch them.
  std::mutex mu;
  std::map<int64_t, std::shared_ptr<UpdateResource>> updates;
  // Only ever counts up, so a closed rid is not given to a later update.
  int64_t next_rid = 1;
  bool busy = false;

  std::shared_ptr<UpdateResource> find(int64_t rid) {
    std::lock_guard lk(mu);
    auto it = updates.find(rid);
    return it == updates.end() ? nullptr : it->second;
  }
  // Claims the one slot for a download or installation. A caller that gets true must call end()
  // once its work is over, or later attempts are refused; a caller that gets false must not call
  // it.
  bool begin() {
    std::lock_guard lk(mu);
    if (busy) return false;
    busy = true;
    return true;
  }
  void end() {
    std::lock_guard lk(mu);
    busy = false;
  }
};

Json update_json(int64_t rid, const AvailableUpdate& u) {
  return Json{{"rid", rid},
              {"currentVersion", u.current_version},
              {"version", u.manifest.version_text},
              {"date", u.manifest.pub_date.empty() ? Json(nullptr) : Json(u.manifest.pub_date)},
              {"body", u.manifest.notes}};
}

// The update a call names by "rid", or null after rejecting the call.
std::shared_ptr<UpdateResource> named_update(fw::PluginCall& c, UpdaterState& state, const char* op) {
  auto it = c.args.find("rid");
  // A number written with a fraction, such as 1.0, is refused too, because it is not stored as an
  // integer.
  if (it == c.args.end() || !it->is_number_integer()) {
    c.responder->reject(std::string("invalid args `rid` for command ") + op + ": expected an integer");
    return nullptr;
  }
  auto update = state.find(it->get<int64_t>());
  if (!update) c.responder->reject("the update is no longer available; check for updates again");
  return update;
}

// The event name progress goes to; empty (after rejecting) when malformed.
std::optional<std::string> event_name(fw::PluginCall& c, const char* op) {
  auto it = c.args.find("onEvent");
  // Leaving out the event is allowed: the empty name makes events_to return no callbacks, and the
  // download runs without reports.
  if (it == c.args.end() || it->is_null()) return std::string();
  if (!it->is_string()) {
    c.responder->reject(std::string("invalid args `onEvent` for command ") + op + ": expected a text");
    return std::nullopt;
  }
  return it->get<std::string>();
}

// Builds the callbacks for one download. `app` is captured by reference and must outlive them; the
// window and event names are copied, as the call they came from may be over by then.
DownloadEvents events_to(fw::App& app, const std::string& window, const std::string& event) {
  if (event.empty()) return {};
  // Shared, so that the three callbacks and their copies count in the same place.
  auto pending = std::make_shared<uint64_t>(0);
  auto send = [&app, window, event](Json payload) { app.emit_to(window, event, payload); };
  DownloadEvents events;
  events.started = [send, pending](std::optional<uint64_t> length) {
    *pending = 0;
    send(Json{{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
  };
  events.progress = [send, pending](uint64_t chunk) {
    *pending += chunk;
    // Pieces of 40000 and 30000 bytes give one report: the first stays below 65536, the second
    // brings the sum to 70000, which is sent as a whole before the count returns to 0.
    if (*pending < kProgressStep) return;
    send(Json{{"event", "Progress"}, {"data", {{"chunkLength", *pending}}}});
    *pending = 0;
  };
  events.finished = [send, pending] {
    // Sends the remainder below the step, so that the reported lengths add up to all the bytes
    // received.
    if (*pending) send(Json{{"event", "Progress"}, {"data", {{"chunkLength", *pending}}}});
    *pending = 0;
    send(Json{{"event", "Finished"}});
  };
  return events;
}

void log_refusal(const std::string& what, const std::string& why) { lq::log_line(what + ": " + why); }

// Answers a download or installation: done, or what kept the update out.
void answer_install(const fw::ResponderPtr& responder, const UpdateStatus& done) {
  if (done) {
    responder->resolve(nullptr);
  } else {
    log_refusal("update not installed", done.error().message);
    responder->reject(done.error().message);
  }
}

}  // namespace

void add_updater_operations(fw::PluginRouter& router, UpdaterServices services) {
  // Both objects are shared with the handlers and their tasks, which run after this function has
  // returned.
  auto state = std::make_shared<UpdaterState>();
  auto svc = std::make_shared<UpdaterServices>(std::move(services));

  router.add("plugin:updater|check", [state, svc](fw::PluginCall& c) {
    // Copied out because the task may run after the handler has returned, when `c` can no longer
    // be used.
    auto responder = c.responder;
    svc->run_in_background([state, svc, responder] {
      auto http = svc->make_http();
      auto result = check_for_update(*http, svc->settings, svc->current_version);
      if (!result) {
        log_refusal("update check failed", result.error().message);
        responder->reject(result.error().message);
      } else if (*result) {
        // Taken only after the network work, so a slow server does not hold up other calls. The
        // rid and its map entry are made under the same lock, which keeps parallel checks from
        // sharing a number.
        std::lock_guard lk(state->mu);
        int64_t rid = state->next_rid++;
        state->updates[rid] = std::make_shared<UpdateResource>(UpdateResource{std::move(**result), std::nullopt});
        responder->resolve(update_json(rid, state->updates[rid]->update));
      } else {
        responder->resolve(nullptr);
      }
    });
  });

  // Downloads and verifies; with `install`, puts the verified bytes in the
  // program's place; otherwise keeps them for "install".
  auto download = [state, svc](bool install, const char* op) {
    // `op` is captured as a bare pointer, so callers must pass a string literal or other text that
    // lives as long as the handler.
    return [state, svc, install, op](fw::PluginCall& c) {
      auto update = named_update(c, *state, op);
      if (!update) return;
      auto event = event_name(c, op);
      if (!event) return;
      // Claimed after the arguments have passed, so none of the early returns above can leave the
      // slot taken.
      if (!state->begin()) {
        c.responder->reject("an update is already being downloaded or installed");
        return;
      }
      DownloadEvents events = events_to(c.app, c.window_label, *event);
      auto responder = c.responder;
      svc->run_in_background([state, svc, update, install, events, responder] {
        auto http = svc->make_http();
        auto bytes = download_verified(*http, svc->settings, update->update.manifest.platform, events);
        UpdateStatus done = Unit{};
        if (!bytes) {
          done = bytes.error();
        } else if (install) {
          done = svc->make_installer()->install(*bytes);
        } else {
          // "install" reads this field under the same mutex, possibly while this task is writing
          // it.
          std::lock_guard lk(state->mu);
          update->verified = std::move(*bytes);
        }
        // The slot is freed before the page hears the result; otherwise a page that calls
        // "install" as soon as "download" resolves could be told that an update is still running.
        state->end();
        answer_install(responder, done);
      });
    };
  };
  router.add("plugin:updater|download_and_install", download(true, "download_and_install"));
  router.add("plugin:updater|download", download(false, "download"));

  router.add("plugin:updater|install", [state, svc](fw::PluginCall& c) {
    auto update = named_update(c, *state, "install");
    if (!update) return;
    std::optional<std::string> bytes;
    {
      std::lock_guard lk(state->mu);
      // Copied, not moved, so the stored bytes remain and a failed installation can be tried again
      // without a new download.
      bytes = update->verified;
    }
    if (!bytes) {
      c.responder->reject("the update has not been downloaded");
      return;
    }
    if (!state->begin()) {
      c.responder->reject("an update is already being downloaded or installed");
      return;
    }
    auto responder = c.responder;
    svc->run_in_background([state, svc, bytes = std::move(*bytes), responder] {
      UpdateStatus done = svc->make_installer()->install(bytes);
      state->end();
      answer_install(responder, done);
    });
  });

  router.add("plugin:resources|close", [state](fw::PluginCall& c) {
    auto it = c.args.find("rid");
    if (it == c.args.end() || !it->is_number_integer()) {
      c.responder->reject("invalid args `rid` for command close: expected an integer");
      return;
    }
    std::lock_guard lk(state->mu);
    // Erasing an unknown rid does nothing, so closing twice still resolves.
    state->updates.erase(it->get<int64_t>());
    c.responder->resolve(nullptr);
  });
}

}  // namespace lq::updater
