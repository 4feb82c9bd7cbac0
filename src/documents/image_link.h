#pragma once
// The link text an image is written into a document with.
#include <string>
#include <string_view>

namespace lq::documents {

// source as a path relative to document_folder, joined with "/"
// ("../Pictures/cat.png"). Components compare exactly; repeated separators
// and "." (except a leading one) make no difference. When no relative form
// exists (one path absolute and the other not, or the two the same) the
// source text itself. Never fails.
std::string relative_image_link(std::string_view document_folder, std::string_view source);

}  // namespace lq::documents
