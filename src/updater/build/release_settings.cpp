// The program's update settings: the endpoint and the public key given to
// CMake as LQ_UPDATE_ENDPOINT and LQ_UPDATE_PUBKEY (src/updater/deps.cmake).
// The system's certificate store is always the one trusted.
#include "updater/updater_settings.h"

namespace lq::updater {

UpdaterSettings program_updater_settings() { return UpdaterSettings{{LQ_UPDATE_ENDPOINT}, LQ_UPDATE_PUBKEY, {}}; }

}  // namespace lq::updater
