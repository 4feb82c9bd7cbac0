#include "base/atomic_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>

#include "base/file_time.h"
#include "base/path_text.h"
#include "base/test_seam.h"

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

// The part of the target's name that its temporary names carry.
std::string name_in_temp(const std::string& target) {
  std::string name = file_name_of(target).value_or("untitled.md");
  if (name.size() > kMaxNameInTemp) name.resize(kMaxNameInTemp);
  return name;
}

std::string temp_name_for(const std::string& target) {
  return "." + name_in_temp(target) + "." + nanos_since_epoch_text() + ".tmp";
}

bool all_digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// True for a name create_temp gives for this target: ".<name>.<digits>.tmp"
// or ".<name>.<digits>-<digits>.tmp". `written_at` receives the digits.
bool is_temp_name_of(std::string_view entry, std::string_view name, std::string_view& written_at) {
  if (entry.size() < name.size() + 7 || entry[0] != '.' || entry.substr(1, name.size()) != name) return false;
  std::string_view rest = entry.substr(1 + name.size());
  if (rest[0] != '.' || !rest.ends_with(".tmp")) return false;
  rest = rest.substr(1, rest.size() - 5);
  size_t dash = rest.find('-');
  written_at = rest.substr(0, dash);
  return all_digits(written_at) && (dash == std::string_view::npos || all_digits(rest.substr(dash + 1)));
}

bool earlier(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool smaller_number(std::string_view a, const std::string& b) {
  while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
  return a.size() != b.size() ? a.size() < b.size() : a < std::string_view(b);
}

// Removes what earlier saves of this target left when they were stopped
// between writing their temporary file and the rename: only names of our own
// pattern for this target, only regular files of this user, only those
// written before this save began (a save running beside this one keeps its
// file). Failures are not reported: the save itself has succeeded.
void remove_stale_temps(const std::string& dir, const std::string& target, const struct timespec& save_began) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const std::string name = name_in_temp(target);
  const std::string began = nanos_text(save_began);
  const uid_t me = geteuid();
  while (struct dirent* e = readdir(d)) {
    std::string_view written_at;
    if (!is_temp_name_of(e->d_name, name, written_at) || !smaller_number(written_at, began)) continue;
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || !earlier(st.st_mtim, save_began)) continue;
    unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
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
void fsync_folder(const std::string& dir) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

TestSeam<const std::string&> folder_sync;
TestSeam<int, const std::string&, int&> file_sync;

// Puts the new file's content on the storage device before it takes the
// target's name: a crash after the rename must not leave an empty file.
int sync_file(int fd, const std::string& temp) {
  int result = 0;
  if (!file_sync.run(fd, temp, result)) result = fsync(fd);
  return result;
}

void sync_folder(const std::string& dir) {
  if (!folder_sync.run(dir)) fsync_folder(dir);
}

}  // namespace

void set_folder_sync(FolderSync sync) { folder_sync.set(std::move(sync)); }

void set_file_sync(FileSync sync) {
  if (!sync) return file_sync.set(nullptr);
  file_sync.set([sync = std::move(sync)](int fd, const std::string& temp, int& result) { result = sync(fd, temp); });
}

Result<WrittenFile> write_atomic(const std::string& target, std::string_view bytes) {
  if (!parent_of(target)) return AppError::InvalidPath;

  Result<std::string> resolved = follow_links(target);
  if (!resolved) return resolved.error();
  std::optional<std::string> parent = parent_of(*resolved);
  if (!parent) return AppError::InvalidPath;

  // The rename needs only the folder's permission, so on its own it would
  // replace a file we may not write (read-only, or another user's in a shared
  // folder) and hand the new file to us. Such a file is refused as the
  // system refuses writing into it.
  struct stat old {};
  const bool replaces_file = stat(resolved->c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replaces_file && faccessat(AT_FDCWD, resolved->c_str(), W_OK, AT_EACCESS) != 0) return map_write_error(last_errno());

  if (!parent->empty()) {
    std::error_code ec;
    std::filesystem::create_directories(*parent, ec);
    if (ec) return map_write_error(ec);
  }

  struct timespec save_began {};
  clock_gettime(CLOCK_REALTIME, &save_began);
  std::string temp;
  Result<int> opened = create_temp(*parent, *resolved, temp);
  if (!opened) return opened.error();
  int fd = *opened;

  auto fail = [&](std::error_code ec) -> Result<WrittenFile> {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return map_write_error(ec);
  };

  if (replaces_file) fchmod(fd, old.st_mode & 07777);

  if (std::error_code ec = write_all(fd, bytes)) return fail(ec);
  if (sync_file(fd, temp) != 0) return fail(last_errno());
  struct stat written {};
  if (fstat(fd, &written) != 0) return fail(last_errno());
  int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail(last_errno());
  if (rename(temp.c_str(), resolved->c_str()) != 0) return fail(last_errno());
  sync_folder(*parent);
  remove_stale_temps(*parent, *resolved, save_began);

  WrittenFile out;
  out.modified_ms = millis_since_epoch(written.st_mtim);
  out.size = static_cast<uint64_t>(written.st_size);
  return out;
}

}  // namespace lq
