#pragma once
// A file that lives only in memory and can still be opened by path, for
// libraries (Hunspell) that read their input only from a named file.
#include <optional>
#include <string>
#include <string_view>

namespace lq::spelling {

class MemoryFile {
 public:
  // A sealed in-memory file holding exactly these bytes, or nullopt when the
  // system offers no anonymous file.
  static std::optional<MemoryFile> create(std::string_view name, std::string_view bytes);

  MemoryFile(MemoryFile&& other) noexcept;
  MemoryFile& operator=(MemoryFile&& other) noexcept;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // "/proc/self/fd/N": valid while this object lives, opened from the start
  // by every open().
  const std::string& path() const { return path_; }

 private:
  explicit MemoryFile(int fd);
  int fd_ = -1;
  std::string path_;
};

}  // namespace lq::spelling
