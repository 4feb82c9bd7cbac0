#pragma once
// Files named on the command line, held for the first editor page that asks.
#include <mutex>
#include <string>
#include <vector>

namespace lq::fw {
class App;
}

namespace lq::shell {

// Managed state: the held paths in command-line order, each made absolute
// against the working directory as the command line was read.
struct PendingOpenPaths {
  std::mutex mu;
  std::vector<std::string> paths;
};

// The arguments that name existing regular files (symbolic links followed),
// in order, as given. Anything else (a folder, a missing path, an option, text
// the file system cannot take) is dropped.
std::vector<std::string> keep_existing_files(const std::vector<std::string>& args);

// `path` made absolute against `folder`: "." parts and repeated separators of
// a relative path are dropped, nothing else changes ("..", links: a path
// through a link stays as the user gave it). An absolute path is returned
// unchanged.
std::string absolute_path_text(const std::string& folder, const std::string& path);

// Skips args[0] (the program) and appends the arguments that name existing
// files to the held list, made absolute against the working directory.
// Never fails.
void queue_open_paths(PendingOpenPaths& pending, const std::vector<std::string>& args);
void queue_open_paths(fw::App& app, const std::vector<std::string>& args);

// Every held path, moved out; the list is empty afterwards.
std::vector<std::string> take_pending_open_file(PendingOpenPaths& pending);

}  // namespace lq::shell
