/*
 * Puts an image beside a document and gives the link text to insert. An image file is either
 * linked where it lies or copied into the document's assets folder; pasted bytes go to that folder
 * under a time-based name. Both storing paths first call reserve_asset_file, which creates an
 * empty file to claim a free name, and then fill that file. The link returned is relative to the
 * document's folder, so the document must already have a path.
 */
#include "documents/image_insertion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>

#include "base/atomic_writer.h"
#include "documents/entries.h"
#include "base/file_time.h"
#include "documents/image_link.h"
#include "base/log_line.h"
#include "base/path_text.h"

namespace lq::documents {
namespace {

bool is_blank(std::string_view path) { return trim_entry_name(path).empty(); }

// The folder a document lies in: its parent, or "." when it has none.
std::string document_folder(std::string_view document_path) {
  // A bare "notes.md" gives ".", so paths built from the result stay relative to the working
  // directory.
  std::optional<std::string> parent = parent_of(document_path);
  if (!parent || parent->empty()) return ".";
  return *parent;
}

// The name before its last "." (all of it when the only "." leads it).
std::string stem_of(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

// True for text that can only be one plain part of a file name.
bool is_plain_extension(std::string_view ext) {
  if (ext.find('/') != std::string_view::npos || ext.find('\\') != std::string_view::npos) return false;
  // Refuses two dots anywhere, so "a..b" fails while "tar.gz" passes.
  if (ext.find("..") != std::string_view::npos) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(ext[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // C1 controls (U+0080..U+009F) are C2 80..C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < ext.size() && static_cast<unsigned char>(ext[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(ext[i + 1]) >= 0x80)
      return false;
  }
  return true;
}

// An open source file: closed when it goes.
class SourceFile {
 public:
  explicit SourceFile(int fd) : fd_(fd) {}
  ~SourceFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Opens the image to copy and makes sure it is a regular file, before any
// name is reserved for it.
Result<std::unique_ptr<SourceFile>> open_source(const std::string& source) {
  // Non-blocking, so that opening a pipe never waits for a writer.
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (in < 0) return map_read_error(last_errno());
  // The descriptor gets its owner at once, so each return below closes it.
  auto file = std::make_unique<SourceFile>(in);
  struct stat st {};
  // Asks the open descriptor, not the path, so the file tested is the very one that gets copied
  // even if the path changes meanwhile.
  if (::fstat(in, &st) != 0) return map_read_error(last_errno());
  if (!S_ISREG(st.st_mode)) {
    log_line("io error: the source is not a regular file: " + source);
    return AppError::ReadFailed;
  }
  return file;
}

// Copies the open source's bytes over the (empty) reserved file.
Status copy_into(const SourceFile& source, const std::string& target) {
  int in = source.fd();
  // The reserved file must still exist, as O_CREAT is not given, and a link put in its place is
  // refused.
  int out = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (out < 0) return map_read_error(last_errno());
  std::error_code failure;
  static constexpr size_t kChunk = 256 * 1024;
  std::string buf(kChunk, '\0');
  for (;;) {
    ssize_t n = ::read(in, buf.data(), kChunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      failure = last_errno();
      break;
    }
    if (n == 0) break;
    // A write may take fewer bytes than asked: if 600 of 1000 are taken, the next round writes the
    // remaining 400.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        failure = last_errno();
        break;
      }
      done += w;
    }
    if (failure) break;
  }
  // Some write errors show up only at close, so its result counts too, but an earlier failure is
  // the one reported.
  if (::close(out) != 0 && !failure) failure = last_errno();
  if (failure) return map_read_error(failure);
  return ok_status();
}

}  // namespace

std::string assets_folder_name(std::string_view document_path, std::string_view configured_name) {
  std::string configured = trim_entry_name(configured_name);
  // A blank setting is not a valid name and falls through to the default: "trips/Rome.md" gives
  // "Rome.assets".
  if (is_valid_entry_name(configured)) return configured;
  std::optional<std::string> name = file_name_of(document_path);
  return (name ? stem_of(*name) : std::string("document")) + ".assets";
}

Result<ReservedAsset> reserve_asset_file(const std::string& document_path, std::string_view configured_name,
                                         std::string_view file_name) {
  std::string folder_name = assets_folder_name(document_path, configured_name);
  std::string folder = join_path(document_folder(document_path), folder_name);
  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(folder, ec);
  if (ec) return map_read_error(ec);

  std::string base, ext;
  // Kept apart from ext because "scan." has an empty extension but must keep its dot, while "scan"
  // has none.
  bool has_ext = false;
  size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    base = file_name;
  } else {
    base = file_name.substr(0, dot);
    ext = file_name.substr(dot + 1);
    has_ext = true;
  }
  // Only an empty file name gets here; ".png" counts as all base, without an extension.
  if (base.empty()) base = "image";

  // Tries "cat.png", then "cat-1.png", "cat-2.png" and so on until a name is free.
  for (uint32_t n = 0;; ++n) {
    std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    if (has_ext) candidate += "." + ext;
    std::string path = join_path(folder, candidate);
    // O_EXCL makes the test for a free name and its creation one step, so two insertions at the
    // same time can't get the same file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      ::close(fd);
      return ReservedAsset{path, folder_name + "/" + candidate};
    }
    // Only a taken name leads to another try; the limit test stops n from wrapping to 0 and
    // starting over.
    if (errno != EEXIST || n == std::numeric_limits<uint32_t>::max()) return map_read_error(last_errno());
  }
}

Result<std::string> insert_image_file(const std::string& document_path, const std::string& source,
                                      const stores::ImageInsertOptions& options) {
  if (is_blank(document_path)) return AppError::DocumentNotSaved;
  if (options.behavior == stores::ImageInsertBehavior::LinkInPlace) {
    struct stat st {};
    // stat follows links, so a link to a folder is turned down like the folder itself.
    if (::stat(source.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return AppError::NotFound;
    return relative_image_link(document_folder(document_path), source);
  }
  // Opening comes before the reservation, so a missing or unreadable source creates neither an
  // assets folder nor an empty file.
  Result<std::unique_ptr<SourceFile>> opened = open_source(source);
  if (!opened) return opened.error();
  std::string name = file_name_of(source).value_or("image");
  Result<ReservedAsset> reserved = reserve_asset_file(document_path, options.assetsFolderName, name);
  if (!reserved) return reserved.error();
  Status copied = copy_into(**opened, reserved->path);
  if (!copied) return copied.error();
  return reserved->link;
}

Result<std::string> insert_image_bytes(const std::string& document_path, std::string_view bytes,
                                       std::string_view extension, const stores::ImageInsertOptions& options) {
  if (is_blank(document_path)) return AppError::DocumentNotSaved;
  // The extension becomes part of a path below, so it is checked before anything is created.
  if (!is_plain_extension(extension)) return AppError::InvalidName;
  std::string name = "pasted-image-" + nanos_since_epoch_text() + "." + std::string(extension);
  Result<ReservedAsset> reserved = reserve_asset_file(document_path, options.assetsFolderName, name);
  if (!reserved) return reserved.error();
  // The name is already claimed by an empty file, which the atomic writer replaces with the full
  // content.
  Result<WrittenFile> written = write_atomic(reserved->path, bytes);
  if (!written) return written.error();
  return reserved->link;
}

}  // namespace lq::documents
