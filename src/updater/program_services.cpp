// The updater's services in the program: curl, the running program's file,
// a thread per task, and the settings the program was built with.
#include <thread>

#include "updater/curl_http_client.h"
#include "updater/program_file.h"
#include "updater/updater_operations.h"

namespace lq::updater {

UpdaterServices program_updater_services(const std::string& current_version) {
  UpdaterServices s;
  s.settings = program_updater_settings();
  s.current_version = current_version;
  std::string ca = s.settings.test_ca_file;
  s.make_http = [ca] { return std::make_unique<CurlHttpClient>(ca); };
  std::filesystem::path program = running_program_file();
  s.make_installer = [program] { return std::make_unique<ProgramFileInstaller>(program); };
  s.run_in_background = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
  return s;
}

}  // namespace lq::updater
