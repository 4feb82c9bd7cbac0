#pragma once
// Putting an image into a saved Markdown document: the file is copied (or
// pasted bytes are stored) in an assets folder beside the document, or an
// existing file is linked where it lies. The reply is the link text the page
// writes as the image's source; the document itself is never touched.
#include <string>
#include <string_view>

#include "base/app_error.h"
#include "stores/image_insert_options.h"

namespace lq::documents {

// A file just created empty in the assets folder, holding its name.
struct ReservedAsset {
  std::string path;  // where the file is
  std::string link;  // "<assets folder name>/<file name>"
};

// The assets folder's name: the configured name trimmed of white space when
// it is a valid entry name, else the document's stem + ".assets" ("document"
// when the path has no file name). Always one plain name.
std::string assets_folder_name(std::string_view document_path, std::string_view configured_name);

// Creates the assets folder beside the document (with missing parents) and in
// it a new empty file named file_name, or, when taken, the first free of
// base-1.ext, base-2.ext, ... ("archive.tar.gz" -> "archive.tar-1.gz").
// Nothing existing is ever replaced. Failures log an io error line and give
// NotFound, PermissionDenied or ReadFailed.
Result<ReservedAsset> reserve_asset_file(const std::string& document_path, std::string_view configured_name,
                                         std::string_view file_name);

// The image file `source`: with linkInPlace its path relative to the
// document's folder (the source must be an existing file, else NotFound);
// with copyToAssets a copy in the assets folder. A blank document path is
// DocumentNotSaved. A source that is not a regular file (a pipe, a device)
// is never read.
Result<std::string> insert_image_file(const std::string& document_path, const std::string& source,
                                      const stores::ImageInsertOptions& options);

// Stores pasted bytes as "pasted-image-<nanoseconds>.<extension>" in the
// assets folder, whatever the behaviour. The extension must be one plain name
// part: a separator, ".." or a control character is InvalidName and nothing
// is created.
Result<std::string> insert_image_bytes(const std::string& document_path, std::string_view bytes,
                                       std::string_view extension, const stores::ImageInsertOptions& options);

}  // namespace lq::documents
