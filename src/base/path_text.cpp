/*
 * Cuts a path into components that remember where they start. parent_of uses those offsets to
 * return a prefix as written, while path_key rejoins the components into one spelling. The
 * components are views, so a Split must not outlive the caller's text.
 */
#include "base/path_text.h"

#include "base/utf8.h"

#include <vector>

namespace lq {

namespace {

struct Component {
  size_t start;
  std::string_view text;
};

struct Split {
  bool rooted = false;
  std::vector<Component> parts;
};

// Components in order: "" and "." segments dropped, except one "." that
// begins a relative path.
Split split(std::string_view p) {
  Split s;
  s.rooted = !p.empty() && p.front() == '/';
  size_t i = 0;
  bool first = true;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    std::string_view seg = p.substr(i, j - i);
    // "./a//b/./c" gives ".", "a", "b" and "c"; "/./a" gives only "a".
    if (!seg.empty() && (seg != "." || (first && !s.rooted))) s.parts.push_back({i, seg});
    first = false;
    i = j + 1;
  }
  return s;
}

}  // namespace

std::optional<std::string> parent_of(std::string_view path) {
  Split s = split(path);
  if (s.parts.empty()) return std::nullopt;
  // In "a//b/" the last component starts at 3, so head is "a//" and the loop strips it to "a". For
  // "/b" the loop empties head, and the rooted flag brings the "/" back.
  std::string_view head = path.substr(0, s.parts.back().start);
  while (!head.empty() && head.back() == '/') head.remove_suffix(1);
  if (head.empty() && s.rooted) return std::string("/");
  return std::string(head);
}

std::optional<std::string> file_name_of(std::string_view path) {
  Split s = split(path);
  if (s.parts.empty()) return std::nullopt;
  std::string_view last = s.parts.back().text;
  if (last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::string path_key(std::string_view path) {
  Split s = split(path);
  std::string key = s.rooted ? "/" : "";
  for (size_t i = 0; i < s.parts.size(); ++i) {
    if (i) key.push_back('/');
    key.append(s.parts[i].text);
  }
  return key;
}

}  // namespace lq

namespace lq {

std::string to_text_lossy(std::string_view bytes) { return lq::to_valid_utf8(bytes, lq::Utf8Repair::EachByte); }

}  // namespace lq
