#pragma once
// list_markdown_folder: the tree of Markdown files below a folder, for the
// sidebar. Bounded by a depth limit and an entry budget.
#include <cstdint>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "base/json.h"

namespace lq::documents {

inline constexpr int FOLDER_LIST_MAX_DEPTH = 8;
inline constexpr uint32_t FOLDER_LIST_ENTRY_BUDGET = 5000;

struct FolderEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
  std::vector<FolderEntry> children;  // folders only
};

struct FolderListing {
  std::vector<FolderEntry> entries;
  bool truncated = false;
};

// {"entries":[{"name","path","isDir","children"?}],"truncated"}; "children"
// only on folders.
Json folder_listing_json(const FolderListing& listing);

// Walks path (used exactly as given). Folders first, then files, each in
// byte order of their names; names beginning with "." and "dist",
// "node_modules", "target" are skipped; links are never followed. The first
// folder that cannot be read fails the whole walk through the read map.
Result<FolderListing> list_markdown_folder(const std::string& path);

}  // namespace lq::documents
