#include "shell/open_request.h"

#include <sys/stat.h>

#include "framework/app.h"

namespace lq::shell {

std::vector<std::string> keep_existing_files(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (const auto& arg : args) {
    // A path holding a NUL byte cannot name a file.
    if (arg.empty() || arg.find('\0') != std::string::npos) continue;
    struct stat st {};
    if (::stat(arg.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) continue;
    if (!S_ISREG(st.st_mode)) continue;
    kept.push_back(arg);
  }
  return kept;
}

void queue_open_paths(PendingOpenPaths& pending, const std::vector<std::string>& args) {
  if (args.size() < 2) return;
  std::vector<std::string> rest(args.begin() + 1, args.end());
  auto kept = keep_existing_files(rest);
  if (kept.empty()) return;
  std::lock_guard lk(pending.mu);
  for (auto& p : kept) pending.paths.push_back(std::move(p));
}

void queue_open_paths(fw::App& app, const std::vector<std::string>& args) {
  queue_open_paths(app.state<PendingOpenPaths>(), args);
}

std::vector<std::string> take_pending_open_file(PendingOpenPaths& pending) {
  std::lock_guard lk(pending.mu);
  std::vector<std::string> out = std::move(pending.paths);
  pending.paths.clear();
  return out;
}

}  // namespace lq::shell
