// Update settings of the end-to-end test build only (the lumenquill-e2e
// program, never shipped): the test starts its own https server with a
// certificate authority and a signing key made for the run, and hands them
// over in LQ_E2E_UPDATE_ENDPOINT, LQ_E2E_UPDATE_PUBKEY and LQ_E2E_UPDATE_CA.
// Certificates are still verified, against that authority instead of the
// system's store. The program itself is built with release_settings.cpp.
#include <cstdlib>

#include "updater/updater_settings.h"

namespace lq::updater {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

UpdaterSettings program_updater_settings() {
  return UpdaterSettings{{env("LQ_E2E_UPDATE_ENDPOINT")}, env("LQ_E2E_UPDATE_PUBKEY"), env("LQ_E2E_UPDATE_CA")};
}

}  // namespace lq::updater
