/*
 * Gives services their registered names and searches the builder's service list.
 */
#include "framework/builder.h"

#include <algorithm>

namespace lq::fw {

const char* service_name(Service s) {
  switch (s) {
    case Service::Opener: return "opener";
    case Service::Dialog: return "dialog";
    case Service::Updater: return "updater";
    case Service::Process: return "process";
    case Service::WindowState: return "window-state";
  }
  // Reached only for a value outside the enum, since each enumerator returns above.
  return "";
}

bool AppBuilder::has_service(Service s) const {
  return std::find(services_.begin(), services_.end(), s) != services_.end();
}

}  // namespace lq::fw
