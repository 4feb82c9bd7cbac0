/*
 * Names the system and processor the way release manifests do, and writes those names, the version
 * and the bundle type into an endpoint address.
 */
#include "updater/updater_settings.h"

#include <sys/utsname.h>

#include <string_view>
#include <utility>

#include "base/percent_encoding.h"

namespace lq::updater {
namespace {

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  // The search resumes behind the inserted text, so a value that contains `from` is not replaced
  // again and the loop ends.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string target_os() { return "linux"; }

std::string target_arch() {
  struct utsname u {};
  if (uname(&u) != 0) return "unknown";
  std::string machine = u.machine;
  if (machine == "amd64") return "x86_64";
  if (machine == "arm64") return "aarch64";
  // Folds the 32-bit names together: "i386" and "i586" both become "i686".
  if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return "i686";
  return machine;
}

std::string fill_endpoint(const std::string& endpoint, const std::string& current_version) {
  std::string out = endpoint;
  const std::pair<const char*, std::string> values[] = {
      {"target", target_os()}, {"arch", target_arch()}, {"current_version", current_version}, {"bundle_type", "bin"}};
  for (const auto& [name, value] : values) {
    replace_all(out, "{{" + std::string(name) + "}}", percent_encode(value));
    // Matches braces that were already percent-encoded in the endpoint.
    replace_all(out, "%7B%7B" + std::string(name) + "%7D%7D", percent_encode(value));
  }
  return out;
}

}  // namespace lq::updater
