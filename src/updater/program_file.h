#pragma once
// The program's own file and its replacement by a verified update.
#include <filesystem>
#include <string>
#include <string_view>

#include "updater/update_flow.h"

namespace lq::updater {

// The file this process was started from, read once at start (before an
// update can replace it); empty when it cannot be read.
std::filesystem::path running_program_file();

// Replaces the existing regular file at `target` with `bytes` in one step
// (write_atomic: a temporary file beside it with its permissions, flushed and
// renamed over it). Any failure leaves the target untouched and no temporary
// file behind.
UpdateStatus replace_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Installs updates over one program file.
class ProgramFileInstaller : public ProgramInstaller {
 public:
  explicit ProgramFileInstaller(std::filesystem::path target) : target_(std::move(target)) {}
  UpdateStatus install(std::string_view verified_bytes) override;

 private:
  std::filesystem::path target_;
};

}  // namespace lq::updater
