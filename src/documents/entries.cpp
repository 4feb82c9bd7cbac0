#include "documents/entries.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "base/glib_error.h"
#include "base/log_line.h"
#include "base/path_text.h"

namespace lq::documents {

namespace {

bool is_white_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

// Decodes the code point at i (UTF-8), returning its length; invalid bytes
// count as one unit that is not white space.
size_t code_point_at(std::string_view s, size_t i, uint32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (i + len > s.size()) len = 1;
  if (len == 1) {
    cp = b < 0x80 ? b : 0xFFFD;
    return 1;
  }
  cp = b & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return len;
}

bool file_exists_following_links(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

std::optional<AppError> require_folder(const std::string& dir) {
  if (!is_directory_path(dir)) return AppError::NotFound;
  return std::nullopt;
}

bool has_extension(std::string_view t) {
  size_t dot = t.rfind('.');
  return dot != std::string_view::npos && dot != 0;
}

std::optional<std::string> canonical(const std::string& p) {
  char* real = realpath(p.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string out(real);
  free(real);
  return out;
}

// True when target is another name of the very entry at path (a volume
// that ignores letter case): both resolve to one place and target is not a
// link of its own that a rename would replace.
bool names_same_entry(const std::string& path, const std::string& target) {
  auto a = canonical(path), b = canonical(target);
  if (!a || !b || *a != *b) return false;
  struct stat sp {}, st {};
  if (lstat(path.c_str(), &sp) != 0 || lstat(target.c_str(), &st) != 0) return false;
  return sp.st_dev == st.st_dev && sp.st_ino == st.st_ino;
}

}  // namespace

std::string trim_entry_name(std::string_view name) {
  // Code points in order, each with where it starts; trimmed from both ends.
  size_t begin = name.size(), end = 0;
  for (size_t i = 0; i < name.size();) {
    uint32_t cp;
    size_t len = code_point_at(name, i, cp);
    if (!is_white_space(cp)) {
      if (begin == name.size()) begin = i;
      end = i + len;
    }
    i += len;
  }
  if (begin >= end) return std::string();
  return std::string(name.substr(begin, end - begin));
}

bool is_valid_entry_name(std::string_view name) {
  std::string t = trim_entry_name(name);
  if (t.empty() || t.find_first_not_of('.') == std::string::npos) return false;
  for (size_t i = 0; i < t.size();) {
    uint32_t cp;
    i += code_point_at(t, i, cp);
    switch (cp) {
      case '/': case '\\': case '<': case '>': case ':': case '|': case '?': case '*': case '"':
        return false;
      default:
        if (cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F)) return false;
    }
  }
  return true;
}

std::string with_markdown_extension(std::string_view t) {
  std::string out(t);
  if (!has_extension(t)) out += ".md";
  return out;
}

bool is_directory_path(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<std::string> create_folder_task(const std::string& dir, std::string_view name) {
  if (!is_valid_entry_name(name)) return AppError::InvalidName;
  std::string t = trim_entry_name(name);
  if (auto missing = require_folder(dir)) return *missing;
  std::string target = join_path(dir, t);
  if (mkdir(target.c_str(), 0777) != 0) return map_write_error(last_errno());
  return target;
}

Result<std::string> create_markdown_file_task(const std::string& dir, std::string_view name) {
  if (!is_valid_entry_name(name)) return AppError::InvalidName;
  std::string t = trim_entry_name(name);
  if (auto missing = require_folder(dir)) return *missing;
  std::string target = join_path(dir, with_markdown_extension(t));
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return map_write_error(last_errno());
  close(fd);
  return target;
}

Result<std::string> rename_entry_task(const std::string& path, std::string_view new_name) {
  if (!is_valid_entry_name(new_name)) return AppError::InvalidName;
  std::string t = trim_entry_name(new_name);
  std::optional<std::string> parent = parent_of(path);
  if (!parent) return AppError::InvalidPath;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return map_write_error(last_errno());
  std::string final_name = S_ISDIR(st.st_mode) ? t : with_markdown_extension(t);
  std::string target = join_path(*parent, final_name);
  if (same_path(target, path)) return target;

  bool same_entry = false;
  if (file_exists_following_links(target)) {
    same_entry = names_same_entry(path, target);
    if (!same_entry) return AppError::AlreadyExists;
  }
  // RENAME_NOREPLACE: an entry that appears at target after the check (or a
  // dangling link there, which the check cannot see) is never replaced.
  int rc = same_entry ? rename(path.c_str(), target.c_str())
                      : renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && errno == EINVAL && !same_entry) {
    // A file system without RENAME_NOREPLACE: the best it allows is a test
    // of the name right before the rename.
    struct stat lst {};
    if (lstat(target.c_str(), &lst) == 0) return AppError::AlreadyExists;
    rc = rename(path.c_str(), target.c_str());
  }
  if (rc != 0) return map_write_error(last_errno());
  return target;
}

Status move_to_trash_task(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return AppError::NotFound;
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GError) error = nullptr;
  if (!g_file_trash(file, nullptr, &error)) {
    log_line("trash error: " + glib_error_text(error));
    return AppError::DeleteFailed;
  }
  return ok_status();
}

}  // namespace lq::documents
