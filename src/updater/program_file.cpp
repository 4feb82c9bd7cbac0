#include "updater/program_file.h"

#include <sys/stat.h>

#include "base/atomic_writer.h"

namespace lq::updater {

std::filesystem::path running_program_file() {
  static const std::filesystem::path path = [] {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
  }();
  return path;
}

UpdateStatus replace_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  // Only an existing program file is replaced; nothing is created elsewhere.
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return UpdateError{"the program's file " + target.string() + " is missing or not a regular file"};
  // The shared writer: a new file beside the target with its permissions,
  // flushed, renamed over it, the folder flushed; on failure nothing changes.
  auto written = write_atomic(target.string(), bytes);
  if (!written)
    return UpdateError{"the update could not be put in place of " + target.string() + ": " +
                       std::string(app_error_message(written.error()))};
  return Unit{};
}

UpdateStatus ProgramFileInstaller::install(std::string_view verified_bytes) {
  if (target_.empty()) return UpdateError{"the program's own file is unknown"};
  return replace_file_atomically(target_, verified_bytes);
}

}  // namespace lq::updater
