/*
 * Splits both paths into components, skips the prefix they share, then writes one ".." for each
 * folder left on the document's side followed by what remains of the source. This is work on text
 * alone: the disk is not asked, so links are not resolved. The components are views into the
 * caller's strings and must not outlive them.
 */
#include "documents/image_link.h"

#include <vector>

namespace lq::documents {
namespace {

enum class Kind { Root, Current, Parent, Name };

struct Component {
  Kind kind;
  std::string_view name;
  bool operator==(const Component& o) const { return kind == o.kind && name == o.name; }
};

// The components of a path the way the file system reads it.
std::vector<Component> components(std::string_view path) {
  std::vector<Component> out;
  size_t i = 0;
  if (!path.empty() && path.front() == '/') {
    out.push_back({Kind::Root, {}});
    i = 1;
  }
  bool first = true;
  // With <=, a trailing separator yields one last empty part, which is dropped like those between
  // doubled separators.
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    if (part == ".") {
      if (first && out.empty()) out.push_back({Kind::Current, {}});
    } else if (part == "..") {
      out.push_back({Kind::Parent, {}});
    } else if (!part.empty()) {
      out.push_back({Kind::Name, part});
    }
    if (!part.empty()) first = false;
    i = end + 1;
  }
  return out;
}

}  // namespace

std::string relative_image_link(std::string_view document_folder, std::string_view source) {
  std::vector<Component> doc = components(document_folder);
  std::vector<Component> src = components(source);
  // An empty path has no components and counts as relative.
  auto absolute = [](const std::vector<Component>& c) { return !c.empty() && c.front().kind == Kind::Root; };
  if (absolute(doc) != absolute(src)) return std::string(source);

  size_t common = 0;
  while (common < doc.size() && common < src.size() && doc[common] == src[common]) ++common;

  std::vector<std::string_view> parts;
  // From /a/docs to /a/img/x.png the root and "a" are shared, so "docs" becomes ".." and the
  // result is ../img/x.png.
  for (size_t i = common; i < doc.size(); ++i)
    if (doc[i].kind == Kind::Name || doc[i].kind == Kind::Parent) parts.push_back("..");
  for (size_t i = common; i < src.size(); ++i) {
    if (src[i].kind == Kind::Parent) parts.push_back("..");
    if (src[i].kind == Kind::Name) parts.push_back(src[i].name);
  }
  if (parts.empty()) return std::string(source);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return out;
}

}  // namespace lq::documents
