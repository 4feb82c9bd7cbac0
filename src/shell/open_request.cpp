/*
 * Gathers the files named on the command line and holds them until a page takes them. Arguments
 * are filtered first, then made absolute, then appended under the lock, which the taking side
 * holds as well.
 */
#include "shell/open_request.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "framework/app.h"

namespace lq::shell {

std::vector<std::string> keep_existing_files(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (const auto& arg : args) {
    // A path holding a NUL byte cannot name a file.
    if (arg.empty() || arg.find('\0') != std::string::npos) continue;
    struct stat st {};
    // stat follows links, so a link to a regular file passes, while a dangling one fails here and
    // is dropped.
    if (::stat(arg.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) continue;
    if (!S_ISREG(st.st_mode)) continue;
    kept.push_back(arg);
  }
  return kept;
}

std::string absolute_path_text(const std::string& folder, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::string out = folder;
  size_t start = 0;
  // With folder "/home/u", the path "./a//b.md" splits into ".", "a", "" and "b.md" and gives
  // "/home/u/a/b.md". The last part sets start to size + 1, which ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    if (!part.empty() && part != ".") {
      if (out.empty() || out.back() != '/') out.push_back('/');
      out.append(part);
    }
    start = end + 1;
  }
  // The loop drops the empty part after a final slash, so the slash is put back: "docs/" against
  // "/w" gives "/w/docs/".
  if (path.back() == '/' && out.back() != '/') out.push_back('/');
  return out;
}

void queue_open_paths(PendingOpenPaths& pending, const std::vector<std::string>& args) {
  if (args.size() < 2) return;
  std::vector<std::string> rest(args.begin() + 1, args.end());
  auto kept = keep_existing_files(rest);
  if (kept.empty()) return;
  // Held paths go into the session and Open Recent, which outlive this
  // working directory; without one, a path stays as typed.
  char cwd[PATH_MAX];
  const bool have_cwd = ::getcwd(cwd, sizeof cwd) != nullptr;
  // Locked only now, so that the file checks above do not keep a taking page waiting.
  std::lock_guard lk(pending.mu);
  for (auto& p : kept) pending.paths.push_back(have_cwd ? absolute_path_text(cwd, p) : std::move(p));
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
