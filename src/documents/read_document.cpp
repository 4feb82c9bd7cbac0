#include "documents/read_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "base/file_time.h"
#include "base/test_seam.h"

namespace lq::documents {

namespace {

// Checks that st describes something read_document may read: a folder gives
// EISDIR, a FIFO, socket or device "not a regular file", both through the
// read map.
std::optional<AppError> refuse_non_regular(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return map_read_error({EISDIR, std::system_category()});
  return map_read_error(make_error_code(HostIoError::NotARegularFile));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

TestSeam<const std::string&> after_size_check;

}  // namespace

void set_after_size_check(AfterSizeCheck hook) { after_size_check.set(std::move(hook)); }

Json loaded_document_json(LoadedDocument&& doc) {
  Json j = Json::object();
  j["content"] = std::move(doc.content);
  j["modifiedMs"] = doc.modified_ms;
  j["size"] = doc.size;
  j["encoding"] = encoding_json(doc.encoding);
  return j;
}

Result<LoadedDocument> read_document_file(const std::string& path) {
  struct stat meta {};
  if (stat(path.c_str(), &meta) != 0) return map_read_error(last_errno());
  if (static_cast<uint64_t>(meta.st_size) > MAX_DOCUMENT_BYTES) return AppError::TooLarge;
  if (auto refused = refuse_non_regular(meta)) return *refused;
  after_size_check.run(path);

  // O_NONBLOCK: should the path have become a FIFO since the check, opening
  // it must not wait for a writer.
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return map_read_error(last_errno());
  struct stat opened {};
  if (fstat(fd.get(), &opened) != 0) return map_read_error(last_errno());
  if (auto refused = refuse_non_regular(opened)) return *refused;

  // Room for the expected length plus one byte, so growth shows; never more
  // than the limit plus one.
  const size_t cap = MAX_DOCUMENT_BYTES + 1;
  std::string bytes;
  bytes.resize(std::min<size_t>(static_cast<size_t>(opened.st_size) + 1, cap));
  size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() >= cap) break;
      bytes.resize(std::min(cap, bytes.size() * 2));
    }
    ssize_t n = read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return map_read_error(last_errno());
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > MAX_DOCUMENT_BYTES) return AppError::TooLarge;
  bytes.resize(have);

  auto decoded = decode_document(std::move(bytes));
  if (!decoded) return AppError::UnsupportedEncoding;
  LoadedDocument doc;
  doc.content = std::move(decoded->text);
  doc.modified_ms = millis_since_epoch(meta.st_mtim);
  doc.size = static_cast<uint64_t>(meta.st_size);
  doc.encoding = decoded->encoding;
  return doc;
}

}  // namespace lq::documents
