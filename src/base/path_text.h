#pragma once
// Paths as the pages send them: UTF-8 text with "/" as the only separator.
// These helpers read such text by its components, the way the file commands
// compare, split and join paths, without touching the file system.
#include <optional>
#include <string>
#include <string_view>

namespace lq {

// The path without its last component, exactly as written up to there
// ("a/b.md" -> "a", "b.md" -> "", "/b.md" -> "/"). nullopt when the path has
// no component at all: the empty text or a root ("/", "//").
std::optional<std::string> parent_of(std::string_view path);

// The last component when it is an ordinary name; nullopt for the empty
// path, a root, or a last component of "." or "..".
std::optional<std::string> file_name_of(std::string_view path);

// dir joined with name by "/", none added when dir is empty or already ends
// with "/".
std::string join_path(std::string_view dir, std::string_view name);

// A key under which two spellings of one path are equal: repeated
// separators, a trailing separator and "." components after the first make
// no difference; letter case counts.
std::string path_key(std::string_view path);

inline bool same_path(std::string_view a, std::string_view b) { return path_key(a) == path_key(b); }

}  // namespace lq

namespace lq {

// A file name or path from the file system as text: every byte that begins no
// valid UTF-8 sequence becomes one U+FFFD.
std::string to_text_lossy(std::string_view bytes);

}  // namespace lq
