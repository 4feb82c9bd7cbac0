#pragma once
// write_document: saves a document's text in its encoding, refusing when the
// file on disk is no longer the one the page read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/app_error.h"
#include "documents/encodings.h"
#include "base/json.h"

namespace lq::documents {

struct SavedDocument {
  uint64_t modified_ms = 0;
  uint64_t size = 0;
};

// {"modifiedMs","size"}
Json saved_document_json(const SavedDocument& saved);

// The work of a save. When expected_ms is given and the file's metadata can
// be read, a different modification time, or a different length when
// expected_size is given too, is ExternalChangeConflict and nothing is
// written. Then the text is encoded and written with write_atomic.
Result<SavedDocument> write_document_file(const std::string& path, std::string_view content,
                                          std::optional<uint64_t> expected_ms,
                                          std::optional<uint64_t> expected_size, Encoding encoding);

}  // namespace lq::documents
