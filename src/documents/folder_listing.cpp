/*
 * Builds the sidebar tree by a depth-first walk and turns it into JSON. One Walker serves a whole
 * listing: its entry budget is shared by every folder it enters, and its error field holds the
 * cause when a walk gives up. Each level reads and sorts its folder, recurses into subfolders, and
 * drops those that hold nothing to show. Raw names are used for disk access and repaired ones for
 * the reply.
 */
#include "documents/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <system_error>

#include "documents/encodings.h"
#include "base/path_text.h"

namespace lq::documents {

namespace {

struct RawEntry {
  std::string name;  // bytes as stored
  bool is_dir = false;
};

// keep tells the parent whether to show this folder at all; truncated travels up even when keep is
// false, so a dropped folder still marks the listing as cut short.
struct WalkResult {
  std::vector<FolderEntry> entries;
  bool keep = false;
  bool truncated = false;
};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The folder's entries, unsorted. An entry whose type cannot be learned is
// left out.
Result<std::vector<RawEntry>> read_folder(const std::string& folder, std::error_code& error) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) {
    error = last_errno();
    return AppError::ReadFailed;
  }
  std::vector<RawEntry> out;
  while (struct dirent* e = readdir(dir.get())) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    RawEntry raw{std::string(name), false};
    // Some file systems don't report a type in the directory entry, so it is looked up. As the
    // lookup doesn't follow links, a link counts as a non-folder on both branches and the walk
    // can't loop through one.
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (fstatat(dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      raw.is_dir = S_ISDIR(st.st_mode);
    } else {
      raw.is_dir = e->d_type == DT_DIR;
    }
    out.push_back(std::move(raw));
  }
  return out;
}

// The name must not be empty, because front() is read without a test.
bool skipped_name(std::string_view name) {
  return name.front() == '.' || name == "dist" || name == "node_modules" || name == "target";
}

// Only A to Z are folded, so "MD" equals "md" whatever the locale. The size test comes first
// because std::equal reads as many bytes from b as a has.
bool ascii_iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Takes the raw name, so the extension is judged before any repair: "notes.MD" passes, while ".md"
// has its only dot in front and doesn't.
bool is_markdown_name(std::string_view raw) {
  size_t dot = raw.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view ext = raw.substr(dot + 1);
  if (!is_valid_utf8(ext)) return false;
  return ascii_iequals(ext, "md") || ascii_iequals(ext, "markdown");
}

struct Walker {
  uint32_t budget = FOLDER_LIST_ENTRY_BUDGET;
  std::error_code error;

  // raw: the folder on disk; text: the same folder as reply text.
  std::optional<WalkResult> walk(const std::string& raw, const std::string& text, int depth) {
    // The top folder is depth 0, so folders at depths 0 to 7 are read. One at depth 8 is left out
    // unread and sets truncated, even if it is empty.
    if (depth >= FOLDER_LIST_MAX_DEPTH) return WalkResult{{}, false, true};
    auto listed = read_folder(raw, error);
    if (!listed) return std::nullopt;
    std::vector<RawEntry>& items = *listed;
    // Sorting before the budget is spent makes the cut fall at the same place each time for the
    // same folder contents.
    std::stable_sort(items.begin(), items.end(), [](const RawEntry& a, const RawEntry& b) { return a.name < b.name; });

    WalkResult out;
    std::vector<FolderEntry> files;
    // Stays true when the folder is empty or holds only skipped names. Such a folder is kept,
    // whereas one holding just "photo.png" is dropped.
    bool nothing_examined = true;
    for (RawEntry& item : items) {
      if (budget == 0) {
        out.truncated = true;
        break;
      }
      std::string name = to_text_lossy(item.name);
      if (skipped_name(name)) continue;
      nothing_examined = false;
      std::string child_text = join_path(text, name);
      if (item.is_dir) {
        auto child = walk(join_path(raw, item.name), child_text, depth + 1);
        if (!child) return std::nullopt;
        if (child->truncated) out.truncated = true;
        if (child->keep) {
          // The child walk may have used up the budget, and an unsigned 0 must not wrap. With 1
          // left, "a/x.md" takes it, and "a" is still added so that its file has a parent.
          if (budget > 0) --budget;
          out.entries.push_back(FolderEntry{std::move(name), std::move(child_text), true, std::move(child->entries)});
        }
      } else if (is_markdown_name(item.name)) {
        --budget;
        files.push_back(FolderEntry{std::move(name), std::move(child_text), false, {}});
      }
    }
    out.keep = !out.entries.empty() || !files.empty() || nothing_examined;
    // Folders and files were met in one name order and share the budget in that order; only here
    // do files move behind the folders.
    for (FolderEntry& f : files) out.entries.push_back(std::move(f));
    return out;
  }
};

Json entry_json(const FolderEntry& e) {
  Json j = Json::object();
  j["name"] = e.name;
  j["path"] = e.path;
  j["isDir"] = e.is_dir;
  if (e.is_dir) {
    Json children = Json::array();
    for (const FolderEntry& c : e.children) children.push_back(entry_json(c));
    j["children"] = std::move(children);
  }
  return j;
}

}  // namespace

Json folder_listing_json(const FolderListing& listing) {
  Json entries = Json::array();
  for (const FolderEntry& e : listing.entries) entries.push_back(entry_json(e));
  Json j = Json::object();
  j["entries"] = std::move(entries);
  j["truncated"] = listing.truncated;
  return j;
}

Result<FolderListing> list_markdown_folder(const std::string& path) {
  Walker walker;
  auto top = walker.walk(path, path, 0);
  // The error kind comes from the system error saved by the walker, not from the ReadFailed that
  // read_folder returns.
  if (!top) return map_read_error(walker.error);
  return FolderListing{std::move(top->entries), top->truncated};
}

}  // namespace lq::documents
