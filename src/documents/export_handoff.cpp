#include "documents/export_handoff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "base/atomic_writer.h"
#include "base/path_text.h"
#include "base/utf8.h"

namespace lq::documents {
namespace {

bool is_replaced(char32_t c) {
  switch (c) {
    case '<': case '>': case ':': case '|': case '?': case '*': case '"':
      return true;
    default:
      return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
  }
}

// Appends the name's characters with every forbidden one replaced by "_".
// C1 controls are two bytes in UTF-8 (C2 80 .. C2 9F).
std::string replace_forbidden(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += is_replaced(c) ? '_' : char(c);
    } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      out += '_';
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Makes sure `dir` is a folder of ours that nobody else can use; creates it
// (mode 0700) when missing. On failure logs and gives the read map's kind.
Status ensure_private_folder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return map_read_error(last_errno());
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return map_read_error(last_errno());
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    // A link or someone else's folder in a shared place: never write there.
    return map_read_error(std::make_error_code(std::errc::permission_denied));
  }
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return map_read_error(last_errno());
  return ok_status();
}

}  // namespace

std::string clean_export_file_name(std::string_view file_name) {
  size_t cut = file_name.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? file_name : file_name.substr(cut + 1);
  std::string replaced = replace_forbidden(name);
  std::string trimmed(trim_white_space(replaced));
  if (trimmed.find_first_not_of('.') == std::string::npos) return "Untitled.html";
  return trimmed;
}

Result<std::string> export_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    struct stat st {};
    // The runtime folder is the user's own by definition; still make sure it is.
    if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
      std::string dir = join_path(runtime, "lumenquill");
      Status s = ensure_private_folder(dir);
      if (!s) return s.error();
      return dir;
    }
  }
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  std::string dir = join_path(tmp.string(), "lumenquill-" + std::to_string(::geteuid()));
  Status s = ensure_private_folder(dir);
  if (!s) return s.error();
  return dir;
}

Result<std::string> write_pdf_export_file(std::string_view html, std::string_view file_name) {
  Result<std::string> folder = export_folder();
  if (!folder) return folder.error();
  std::string path = join_path(*folder, clean_export_file_name(file_name));
  Result<WrittenFile> written = write_atomic(path, html);
  if (!written) return written.error();
  return path;
}

Result<std::string> write_pdf_export_task(fw::App& app, std::string_view html, std::string_view file_name) {
  Result<std::string> path = write_pdf_export_file(html, file_name);
  if (!path) return path.error();
  if (!app.open_path(*path).empty()) return AppError::Unknown;
  return path;
}

}  // namespace lq::documents
