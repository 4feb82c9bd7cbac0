/*
 * Finds and loads Hunspell pairs, an .aff and a .dic file with the same stem, from a folder.
 * Listing looks only at names and file types and puts the built-in tag first; reading checks the
 * tag, then loads both files whole and requires valid UTF-8. Failures yield nullopt or a shorter
 * list, never an error code.
 */
#include "spelling/dictionaries_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "base/utf8.h"

namespace lq::spelling {

namespace {

// The whole content of a regular file; nullopt on any failure. Opened
// without blocking, so a FIFO or device put in the folder cannot stall us.
std::optional<std::string> read_regular_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat st{};
  // The check is made on the open descriptor, so it concerns the very file that is read even if
  // the path is replaced meanwhile.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string bytes;
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // grows or shrinks is still handled.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    while (true) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // Leaves `out` empty, so a partly read file is never returned as whole.
      if (n < 0) break;
      if (n == 0) {
        out = std::move(bytes);
        break;
      }
      bytes.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return out;
}

// stat follows symbolic links, so a link to a regular file counts.
bool names_regular_file(const std::filesystem::path& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The tag becomes part of a file name, so neither '/' nor '.' may occur and the path stays
// directly in the folder. The built-in tag is refused, so a file cannot stand in for it.
bool is_installable_tag(std::string_view tag) {
  if (tag.empty() || tag.size() > 32 || tag == kBuiltinTag) return false;
  for (char c : tag) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<DictionaryTexts> read_installed_pair(const std::filesystem::path& folder, std::string_view tag) {
  if (!is_installable_tag(tag)) return std::nullopt;
  std::string stem(tag);
  auto affix = read_regular_file(folder / (stem + ".aff"));
  if (!affix || !is_valid_utf8(*affix)) return std::nullopt;
  auto words = read_regular_file(folder / (stem + ".dic"));
  if (!words || !is_valid_utf8(*words)) return std::nullopt;
  return DictionaryTexts{std::move(*affix), std::move(*words)};
}

Json dictionary_info_json(const DictionaryInfo& info) {
  Json j = Json::object();
  j["tag"] = info.tag;
  j["bundled"] = info.bundled;
  return j;
}

std::vector<DictionaryInfo> list_dictionaries(const std::filesystem::path& folder) {
  std::vector<DictionaryInfo> out{{std::string(kBuiltinTag), true}};
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  // A missing or unreadable folder still leaves the built-in entry.
  if (ec) return out;
  // The set gives the installed tags a fixed byte order, whatever order the directory returns.
  std::set<std::string> stems;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    // The last dot splits the name: "de_DE.aff" gives the stem "de_DE", while ".aff" has its dot
    // at 0 and is skipped.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) continue;
    if (std::string_view(name).substr(dot + 1) != "aff") continue;
    std::string stem = name.substr(0, dot);
    if (!is_valid_utf8(stem) || stem == kBuiltinTag) continue;
    if (!names_regular_file(folder / (stem + ".dic"))) continue;
    stems.insert(std::move(stem));
  }
  for (auto& s : stems) out.push_back({s, false});
  return out;
}

}  // namespace lq::spelling
