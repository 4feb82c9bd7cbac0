#include "documents/atomic_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "documents/file_time.h"
#include "documents/path_text.h"

namespace lq {

namespace {

// Longest part of the target's name kept in the temporary name, so that
// ".<name>.<nanoseconds>.tmp" stays within the 255-byte limit of a name.
constexpr size_t kMaxNameInTemp = 200;
constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameClashes = 100;

// Follows symbolic links from path to the entry they finally name, so the
// link itself is left in place and its target is replaced. A dangling link
// gives the path it points to (the file is then created there).
Result<std::string> follow_links(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return map_write_error(last_errno());
    if (static_cast<size_t>(n) >= link.size()) return map_write_error(std::make_error_code(std::errc::filename_too_long));
    link.resize(static_cast<size_t>(n));
    if (!link.empty() && link.front() == '/') {
      path = std::move(link);
    } else {
      path = join_path(parent_of(path).value_or(""), link);
    }
  }
  return map_write_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

std::string temp_name_for(const std::string& target) {
  std::string name = file_name_of(target).value_or("untitled.md");
  if (name.size() > kMaxNameInTemp) name.resize(kMaxNameInTemp);
  return "." + name + "." + nanos_since_epoch_text() + ".tmp";
}

// Creates a new temporary file in dir; a clash with an existing name (left by
// someone else, or a second writer in the same nanosecond) picks a new name.
Result<int> create_temp(const std::string& dir, const std::string& target, std::string& temp_path) {
  for (int attempt = 0;; ++attempt) {
    std::string name = temp_name_for(target);
    if (attempt > 0) name.insert(name.size() - 4, "-" + std::to_string(attempt));
    temp_path = join_path(dir, name);
    int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt >= kMaxNameClashes) return map_write_error(last_errno());
  }
}

std::error_code write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_errno();
    }
    if (n == 0) return make_error_code(HostIoError::WriteZero);
    p += n;
    left -= static_cast<size_t>(n);
  }
  return {};
}

// Makes the rename itself durable. A failure here is not reported: the new
// content is already in place under the target's name.
void sync_folder(const std::string& dir) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

Result<WrittenFile> write_atomic(const std::string& target, std::string_view bytes) {
  if (!parent_of(target)) return AppError::InvalidPath;

  Result<std::string> resolved = follow_links(target);
  if (!resolved) return resolved.error();
  std::optional<std::string> parent = parent_of(*resolved);
  if (!parent) return AppError::InvalidPath;

  if (!parent->empty()) {
    std::error_code ec;
    std::filesystem::create_directories(*parent, ec);
    if (ec) return map_write_error(ec);
  }

  std::string temp;
  Result<int> opened = create_temp(*parent, *resolved, temp);
  if (!opened) return opened.error();
  int fd = *opened;

  auto fail = [&](std::error_code ec) -> Result<WrittenFile> {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return map_write_error(ec);
  };

  struct stat old {};
  if (stat(resolved->c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

  if (std::error_code ec = write_all(fd, bytes)) return fail(ec);
  if (fsync(fd) != 0) return fail(last_errno());
  struct stat written {};
  if (fstat(fd, &written) != 0) return fail(last_errno());
  int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail(last_errno());
  if (rename(temp.c_str(), resolved->c_str()) != 0) return fail(last_errno());
  sync_folder(*parent);

  WrittenFile out;
  out.modified_ms = millis_since_epoch(written.st_mtim);
  out.size = static_cast<uint64_t>(written.st_size);
  return out;
}

}  // namespace lq
