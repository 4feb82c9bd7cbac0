#pragma once
// The updater's framework operations, as pages call them:
//   "plugin:updater|check" -> null, or {rid, currentVersion, version, date, body}
//   "plugin:updater|download_and_install" {rid, onEvent}
//   "plugin:updater|download" {rid, onEvent}, then "plugin:updater|install" {rid}
//   "plugin:resources|close" {rid} releases an update.
// Download progress goes to the calling window as the event named by
// `onEvent`: {event: "Started", data: {contentLength}}, {event: "Progress",
// data: {chunkLength}}, {event: "Finished"}.
#include <functional>
#include <memory>

#include "framework/plugin_router.h"
#include "updater/http_client.h"
#include "updater/update_flow.h"
#include "updater/updater_settings.h"

namespace lq::updater {

struct UpdaterServices {
  UpdaterSettings settings;
  std::string current_version;
  std::function<std::unique_ptr<HttpClient>()> make_http;
  std::function<std::unique_ptr<ProgramInstaller>()> make_installer;
  // Runs network work away from the main thread.
  std::function<void(std::function<void()>)> run_in_background;
};

void add_updater_operations(fw::PluginRouter& router, UpdaterServices services);

// The program's services: curl, the running program's file, a thread per task.
UpdaterServices program_updater_services(const std::string& current_version);

}  // namespace lq::updater
