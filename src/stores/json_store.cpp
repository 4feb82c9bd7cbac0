#include "stores/json_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/utf8.h"
#include "base/app_error.h"
#include "base/atomic_writer.h"
#include "base/file_time.h"
#include "base/log_line.h"
#include "base/test_seam.h"

namespace lq::stores {

namespace {

bool is_absent_errno(int err) { return err == ENOENT || err == ENOTDIR; }

FileIdentity identity_of(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// True when the entry at path is the file identified (the entry itself or,
// for a link, the file it leads to).
bool still_names(const std::filesystem::path& path, const FileIdentity& read) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && identity_of(st) == read) return true;
  return ::stat(path.c_str(), &st) == 0 && identity_of(st) == read;
}

TestSeam<const std::filesystem::path&> before_set_aside;

// Non-blocking so that a FIFO in the store's place cannot hang the caller.
int open_store_file(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

// The outcome of a store file that exists but cannot be opened (err).
StoreFileRead cannot_open(const std::filesystem::path& path, int err) {
  StoreFileRead out;
  if (is_absent_errno(err) || err == EISDIR) return out;
  out.outcome = StoreFileRead::Outcome::Unreadable;
  out.error = "cannot read the file: " + describe_errno(err);
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0) out.identity = identity_of(entry);
  return out;
}

}  // namespace

StoreFileRead read_store_file(const std::filesystem::path& path) {
  StoreFileRead out;
  const int fd = open_store_file(path);
  if (fd < 0) return cannot_open(path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return out;  // a folder or a device: not a store file, left alone
  }
  out.identity = identity_of(st);
  if (static_cast<uint64_t>(st.st_size) > kMaxStoreFileBytes) {
    // No record of ours comes near this size, and reading it would hold up
    // its caller (the main thread, for several stores) for seconds.
    ::close(fd);
    out.outcome = StoreFileRead::Outcome::Unreadable;
    out.error = "the file holds " + std::to_string(st.st_size) + " bytes, more than a store ever holds (" +
                std::to_string(kMaxStoreFileBytes) + ")";
    return out;
  }
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    out.outcome = StoreFileRead::Outcome::Unreadable;
    out.error = "cannot read the file: " + describe_errno(err);
    return out;
  }
  ::close(fd);
  out.outcome = StoreFileRead::Outcome::Read;
  out.bytes = std::move(bytes);
  return out;
}

std::string quoted_path(const std::filesystem::path& path) {
  const std::string& s = path.native();
  std::string out = "\"";
  size_t i = 0;
  while (i < s.size()) {
    const lq::Utf8Sequence seq = lq::decode_utf8(s, i);
    const size_t len = seq.length;
    const char32_t cp = seq.code_point;
    if (len == 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(s[i])));
      out += buf;
      ++i;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case 0: out += "\\0"; break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
          out += buf;
        } else {
          out.append(s, i, len);
        }
    }
    i += len;
  }
  out += "\"";
  return out;
}

void quarantine_corrupt_store(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  target.replace_extension("corrupt-" + nanos_since_epoch_text());
  // rename(2) replaces an existing file of that name; the outcome is ignored.
  (void)::rename(path.c_str(), target.c_str());
}

void set_aside_corrupt_store(const std::filesystem::path& path, const std::string& description,
                             const std::optional<FileIdentity>& read) {
  log_line("corrupt store at " + quoted_path(path) + ", resetting to defaults: " + description);
  before_set_aside.run(path);
  if (read && !still_names(path, *read)) return;
  quarantine_corrupt_store(path);
}

void set_before_set_aside(std::function<void(const std::filesystem::path&)> step) {
  before_set_aside.set(std::move(step));
}

Status save_store_json(const std::filesystem::path& path, const Json& value) {
  std::optional<std::string> text = write_json_text(value, JsonLayout::Pretty);
  if (!text) return AppError::Unknown;
  // A store file we cannot read would be replaced unseen (the session is
  // saved without being read first): it is set aside as a load would.
  if (const int fd = open_store_file(path); fd >= 0) {
    ::close(fd);
  } else if (StoreFileRead unreadable = cannot_open(path, errno);
             unreadable.outcome == StoreFileRead::Outcome::Unreadable) {
    set_aside_corrupt_store(path, unreadable.error, unreadable.identity);
  }
  auto written = write_atomic(path.native(), *text);
  if (!written) return written.error();
  return ok_status();
}

}  // namespace lq::stores
